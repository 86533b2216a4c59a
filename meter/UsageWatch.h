#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "meter/LimitAlerts.h"
#include "meter/MeterState.h"
#include "meter/TrafficToolTip.h"
#include "store/BillingPeriod.h"
#include "store/Clock.h"
#include "store/DayTraffic.h"
#include "store/TableFollower.h"
#include "store/TableSums.h"
#include "store/UserSettings.h"

namespace flowtally::meter {

// The traffic as the tray tells it while the meter runs: the rates, today's
// totals and this billing period's, and the data limit's alerts. The table's
// part of those totals is kept as the folds add to it; the period's is
// summed over the table only when the table was read again, the start day or
// the period changed, and today's record is looked up once a day: a tick and
// a fold cost the same for a week's account as for twenty years'.
class UsageWatch : public store::TableFollower {
 public:
  UsageWatch(const store::Clock& clock, std::function<void(const LimitAlert&)> announce);

  void SetSettings(const store::UserSettings& settings);
  const store::UserSettings& Settings() const { return m_settings; }

  // After TakeSample: the tooltip's figures, the unsaved totals included.
  // Announces an alert when the period's total has just passed a level.
  TrafficSummary Tick(const MeterState& state, const store::DayTable& table);

  store::SumsFor SumsWanted() const override;
  void TableRead(store::TableSums sums) override;
  void Folded(const std::string& date, double downloaded, double uploaded) override;

  // The alerts already given, as LimitAlerts keeps them across runs. After
  // SetSettings: a record of periods that start on another day is no guide
  // and is passed over; false for a text that is no record.
  std::string AlertsRecord() const { return m_alerts.Record(); }
  bool RestoreAlerts(std::string_view record);

 private:
  // Today's figures from the first record of today's date; the period's
  // total summed again when it is another period or `resum`.
  void ReadTable(const store::DayTable& table, store::SumsFor now, bool resum);

  const store::Clock& m_clock;
  std::function<void(const LimitAlert&)> m_announce;
  store::UserSettings m_settings;
  LimitAlerts m_alerts;

  bool m_stale = true;
  store::TableSums m_sums;
};

}  // namespace flowtally::meter
