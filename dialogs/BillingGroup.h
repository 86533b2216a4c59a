#pragma once

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSpinBox>

#include "dialogs/RefusalNote.h"
#include "store/UserSettings.h"

namespace flowtally {

// The Options dialog's group for the billing month and the data limit: the
// period's start day, the monthly limit in Gbytes (0 shows "No limit") and
// the share of it that warns first.
class BillingGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit BillingGroup(QWidget* parent = nullptr);

  // Shows the three settings of `settings`.
  void Show(const store::UserSettings& settings);
  // Puts the controls' values into `settings`. A limit left as shown keeps
  // its exact byte count, which Gbytes with two decimals may not hold.
  void Take(store::UserSettings& settings) const;
  // The notes beside the controls whose values in flowtally.ini were
  // refused (RefusalNote): shown after Show, and those still kept at OK.
  void ShowRefused(const store::RefusedSettings& refused);
  void AddKept(store::RefusedSettings& kept) const;

  QSpinBox* StartDayBox() const { return m_startDay; }
  QDoubleSpinBox* LimitBox() const { return m_limit; }
  QSpinBox* WarnBox() const { return m_warnPercent; }

 private:
  QSpinBox* m_startDay = nullptr;
  QDoubleSpinBox* m_limit = nullptr;
  QSpinBox* m_warnPercent = nullptr;
  RefusalNote* m_startDayNote = nullptr;
  RefusalNote* m_limitNote = nullptr;
  RefusalNote* m_warnPercentNote = nullptr;
  uint64_t m_shownLimitBytes = 0;
  double m_shownLimit = 0;
};

}  // namespace flowtally
