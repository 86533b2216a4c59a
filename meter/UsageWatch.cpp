#include "meter/UsageWatch.h"

#include "store/DayLog.h"
#include "store/TableSums.h"

namespace flowtally::meter {

using namespace flowtally::store;

UsageWatch::UsageWatch(const Clock& clock, std::function<void(const LimitAlert&)> announce)
    : m_clock(clock), m_announce(std::move(announce)) {}

void UsageWatch::SetSettings(const UserSettings& settings) {
  // Another start day makes other periods: what the old ones announced is
  // no guide, and the new period, which may begin before the old one did,
  // is summed over the table. The other settings leave the sums as they are.
  if (settings.monthStartDay != m_settings.monthStartDay) {
    m_alerts = LimitAlerts();
    m_stale = true;
  }
  m_settings = settings;
}

bool UsageWatch::RestoreAlerts(std::string_view record) {
  LimitAlerts restored;
  if (!restored.Restore(record)) return false;
  if (restored.PeriodStart().day == m_settings.monthStartDay) m_alerts = restored;
  return true;
}

SumsFor UsageWatch::SumsWanted() const {
  const std::optional<LocalDate> today = m_clock.Today();
  std::optional<BillingPeriod> period;
  if (today) period = PeriodOf(*today, m_settings.monthStartDay);
  return {FormatDate(today.value_or(LocalDate{})), period};
}

void UsageWatch::TableRead(TableSums sums) {
  // Taken for another day or period (midnight or Options came meanwhile):
  // summed again at the next tick.
  m_stale = sums.of != SumsWanted();
  if (!m_stale) m_sums = std::move(sums);
}

void UsageWatch::ReadTable(const DayTable& table, SumsFor now, bool resum) {
  if (resum || now.period != m_sums.of.period) {
    m_sums = SumTable(table, std::move(now));
  } else {
    m_sums.of.today = std::move(now.today);
    SumToday(table, m_sums);
  }
  m_stale = false;
}

void UsageWatch::Folded(const std::string& date, double downloaded, double uploaded) {
  // A table still to be read holds it; so does today's record when the date is new.
  if (!m_stale) m_sums.AddFold(date, downloaded, uploaded);
}

TrafficSummary UsageWatch::Tick(const MeterState& state, const DayTable& table) {
  SumsFor now = SumsWanted();
  if (m_stale || now.today != m_sums.of.today) ReadTable(table, std::move(now), m_stale);

  TrafficSummary summary;
  summary.downloadRate = state.m_downloadHistory[g_historyLength - 1];
  summary.uploadRate = state.m_uploadHistory[g_historyLength - 1];
  // The unsaved totals go to today's record at the next fold.
  summary.todayDownloaded = m_sums.todayDownloaded + state.m_unsavedDownload;
  summary.todayUploaded = m_sums.todayUploaded + state.m_unsavedUpload;
  summary.units = m_settings.units;
  const std::optional<BillingPeriod>& period = m_sums.of.period;
  if (m_settings.monthlyLimitBytes == 0 || !period) return summary;
  summary.limitBytes = m_settings.monthlyLimitBytes;
  summary.periodTotal = m_sums.periodTotal + state.m_unsavedDownload + state.m_unsavedUpload;
  if (const std::optional<LimitAlert> alert =
          m_alerts.Check(*period, summary.periodTotal, summary.limitBytes, m_settings.warnPercent,
                         m_settings.units.base)) {
    m_announce(*alert);
  }
  return summary;
}

}  // namespace flowtally::meter
