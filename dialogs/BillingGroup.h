#pragma once

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "store/UserSettings.h"

namespace flowtally {

// The Options dialog's group for the billing month and the data limit: the
// period's start day, the monthly limit (0 shows "No limit") in GiB or GB as
// the units say, with the unit beside it, and the share of it that warns
// first.
class BillingGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit BillingGroup(QWidget* parent = nullptr);

  // Shows the three settings of `settings`, the limit in its units.
  void Show(const store::UserSettings& settings);
  // Puts the controls' values into `settings`. A limit left as shown keeps
  // its exact byte count, which two decimals may not hold.
  void Take(store::UserSettings& settings) const;
  // Shows the limit in the unit of another kilo, the same bytes.
  void SetBase(store::UnitBase base);

  QSpinBox* StartDayBox() const { return m_startDay; }
  QDoubleSpinBox* LimitBox() const { return m_limit; }
  QLabel* LimitUnit() const { return m_limitUnit; }
  QSpinBox* WarnBox() const { return m_warnPercent; }

 private:
  void ShowLimit(uint64_t bytes);
  uint64_t LimitBytes() const;

  QSpinBox* m_startDay = nullptr;
  QDoubleSpinBox* m_limit = nullptr;
  QLabel* m_limitUnit = nullptr;
  QSpinBox* m_warnPercent = nullptr;
  store::UnitBase m_base = store::UnitBase::Binary;
  uint64_t m_shownLimitBytes = 0;
  double m_shownLimit = 0;
};

}  // namespace flowtally
