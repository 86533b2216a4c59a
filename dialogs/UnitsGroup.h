#pragma once

#include <QComboBox>
#include <QGroupBox>

#include "store/Units.h"

namespace flowtally {

// The Options dialog's group for the units: rates in bits or bytes per
// second, and whether a kilo is 1024 or 1000 (for rates, totals and the
// limit).
class UnitsGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit UnitsGroup(QWidget* parent = nullptr);

  void Show(const store::Units& units);
  void Take(store::Units& units) const;

  QComboBox* RateBox() const { return m_rate; }
  QComboBox* BaseBox() const { return m_base; }

 signals:
  // The kilo shown changed.
  void BaseChanged(store::UnitBase base);

 private:
  QComboBox* m_rate = nullptr;
  QComboBox* m_base = nullptr;
};

}  // namespace flowtally
