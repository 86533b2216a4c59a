#include "meter/UsageWatch.h"

#include "store/DayLog.h"

namespace flowtally::meter {

using namespace flowtally::store;

UsageWatch::UsageWatch(const Clock& clock, std::function<void(const LimitAlert&)> announce)
    : m_clock(clock), m_announce(std::move(announce)) {}

void UsageWatch::SetSettings(const UserSettings& settings) {
  // Another start day makes other periods: what the old ones announced is
  // no guide, and the new period may begin before the old one did.
  if (settings.monthStartDay != m_settings.monthStartDay) m_alerts = LimitAlerts();
  m_settings = settings;
  m_stale = true;
}

void UsageWatch::ReadTable(const DayTable& table, const std::optional<LocalDate>& today,
                           const std::string& todayText, bool resum) {
  m_date = todayText;
  // The record that folds add to: the first one of today's date.
  const std::size_t record = FirstRecordOf(table, todayText);
  m_todayDownloaded = record == table.size() ? 0 : table[record].downloaded;
  m_todayUploaded = record == table.size() ? 0 : table[record].uploaded;
  std::optional<BillingPeriod> period;
  if (today) period = PeriodOf(*today, m_settings.monthStartDay);
  if (resum || period != m_period) m_periodTotal = period ? PeriodTotal(table, *period) : 0;
  m_period = period;
  m_stale = false;
}

void UsageWatch::Folded(const std::string& date, double downloaded, double uploaded) {
  // A table still to be read holds it; so does today's record when the date is new.
  if (m_stale) return;
  if (date == m_date) {
    m_todayDownloaded += downloaded;
    m_todayUploaded += uploaded;
  }
  if (m_period && PeriodOfDate(date, m_period->start.day) == m_period) m_periodTotal += downloaded + uploaded;
}

TrafficSummary UsageWatch::Tick(const MeterState& state, const DayTable& table) {
  const std::optional<LocalDate> today = m_clock.Today();
  const std::string todayText = FormatDate(today.value_or(LocalDate{}));
  if (m_stale || todayText != m_date) ReadTable(table, today, todayText, m_stale);

  TrafficSummary summary;
  summary.downloadRate = state.m_downloadHistory[g_historyLength - 1];
  summary.uploadRate = state.m_uploadHistory[g_historyLength - 1];
  // The unsaved totals go to today's record at the next fold.
  summary.todayDownloaded = m_todayDownloaded + state.m_unsavedDownload;
  summary.todayUploaded = m_todayUploaded + state.m_unsavedUpload;
  summary.units = m_settings.units;
  if (m_settings.monthlyLimitBytes == 0 || !m_period) return summary;
  summary.limitBytes = m_settings.monthlyLimitBytes;
  summary.periodTotal = m_periodTotal + state.m_unsavedDownload + state.m_unsavedUpload;
  if (const std::optional<LimitAlert> alert =
          m_alerts.Check(*m_period, summary.periodTotal, summary.limitBytes, m_settings.warnPercent,
                         m_settings.units.base)) {
    m_announce(*alert);
  }
  return summary;
}

}  // namespace flowtally::meter
