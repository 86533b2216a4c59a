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
#include "store/UserSettings.h"

namespace flowtally::meter {

// The traffic as the tray tells it while the meter runs: the rates, today's
// totals and this billing period's, and the data limit's alerts. The table's
// part of today's and the period's totals is read again only when the table
// has changed or the date has, so a tick costs the same for a week's account
// as for twenty years'.
class UsageWatch {
 public:
  UsageWatch(const store::Clock& clock, std::function<void(const LimitAlert&)> announce);

  void SetSettings(const store::UserSettings& settings);
  const store::UserSettings& Settings() const { return m_settings; }

  // After TakeSample: the tooltip's figures, the unsaved totals included.
  // Announces an alert when the period's total has just passed a level.
  TrafficSummary Tick(const MeterState& state, const store::DayTable& table);

  // The table has changed (a fold, a load): read its totals again.
  void TableChanged() { m_stale = true; }

  // The alerts already given, as LimitAlerts keeps them across runs. After
  // SetSettings: a record of periods that start on another day is no guide
  // and is passed over; false for a text that is no record.
  std::string AlertsRecord() const { return m_alerts.Record(); }
  bool RestoreAlerts(std::string_view record);

 private:
  void ReadTable(const store::DayTable& table, const std::optional<store::LocalDate>& today, const std::string& todayText);

  const store::Clock& m_clock;
  std::function<void(const LimitAlert&)> m_announce;
  store::UserSettings m_settings;
  LimitAlerts m_alerts;

  bool m_stale = true;
  std::string m_date;  // of the figures below
  double m_todayDownloaded = 0;
  double m_todayUploaded = 0;
  std::optional<store::BillingPeriod> m_period;  // none while the local date is unknown
  double m_periodTotal = 0;
};

}  // namespace flowtally::meter
