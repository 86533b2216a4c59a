#pragma once

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "dialogs/RefusalNote.h"
#include "store/ShownLimit.h"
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
  // The notes beside the controls whose values in flowtally.ini were
  // refused (RefusalNote): shown after Show, and those still kept at OK.
  void ShowRefused(const store::RefusedSettings& refused);
  void AddKept(store::RefusedSettings& kept) const;
  // Shows the limit in the unit of another kilo, the same bytes.
  void SetBase(store::UnitBase base);

  QSpinBox* StartDayBox() const { return m_startDay; }
  QDoubleSpinBox* LimitBox() const { return m_limit; }
  QLabel* LimitUnit() const { return m_limitUnit; }
  QSpinBox* WarnBox() const { return m_warnPercent; }

 private:
  // The limit as m_shownLimit shows it.
  void ShowLimit();
  uint64_t LimitBytes() const;

  QSpinBox* m_startDay = nullptr;
  QDoubleSpinBox* m_limit = nullptr;
  QLabel* m_limitUnit = nullptr;
  QSpinBox* m_warnPercent = nullptr;
  RefusalNote* m_startDayNote = nullptr;
  RefusalNote* m_limitNote = nullptr;
  RefusalNote* m_warnPercentNote = nullptr;
  store::ShownLimit m_shownLimit;
};

}  // namespace flowtally
