#include "meter/LimitAlerts.h"

#include "store/ByteFormat.h"
#include "store/CNumber.h"
#include "store/DateText.h"
#include "util/UserText.h"

namespace flowtally::meter {

using namespace flowtally::store;

namespace {

// "9.00 Gbytes of 10.00 Gbytes since 2024-03-15."
std::string Usage(const BillingPeriod& period, double total, uint64_t limitBytes, UnitBase base) {
  return util::Fill(util::UserText("LimitAlerts", "%1 of %2 since %3."),
                    {FormatBytes(total, base), FormatBytes(static_cast<double>(limitBytes), base),
                     FormatDate(period.start)});
}

LimitAlert AlertFor(LimitLevel level, const BillingPeriod& period, double total, uint64_t limitBytes,
                    int warnPercent, UnitBase base) {
  if (level == LimitLevel::Reached) {
    return {level, util::UserText("LimitAlerts", "Data limit reached"),
            util::Fill(util::UserText("LimitAlerts", "This month's traffic has reached its limit: %1"),
                       {Usage(period, total, limitBytes, base)})};
  }
  return {level, util::UserText("LimitAlerts", "Data limit almost reached"),
          util::Fill(util::UserText("LimitAlerts", "This month's traffic has passed %1 % of its limit: %2"),
                     {std::to_string(warnPercent), Usage(period, total, limitBytes, base)})};
}

}  // namespace

LimitLevel LevelOf(double total, uint64_t limitBytes, int warnPercent) {
  if (limitBytes == 0) return LimitLevel::None;
  // In long double the limit and its share are exact far beyond any real cap.
  const long double bytes = total;
  const long double limit = static_cast<long double>(limitBytes);
  if (bytes >= limit) return LimitLevel::Reached;
  if (bytes * 100 >= limit * warnPercent) return LimitLevel::Warning;
  return LimitLevel::None;
}

std::optional<LimitAlert> LimitAlerts::Check(const BillingPeriod& period, double total, uint64_t limitBytes,
                                             int warnPercent, UnitBase base) {
  const bool firstCheck = m_periodStart == LocalDate{};
  if (!firstCheck && period.start < m_periodStart) return std::nullopt;
  if (firstCheck || period.start > m_periodStart || limitBytes != m_limitBytes ||
      warnPercent != m_warnPercent) {
    m_periodStart = period.start;
    m_limitBytes = limitBytes;
    m_warnPercent = warnPercent;
    m_announced = LimitLevel::None;
  }
  const LimitLevel level = LevelOf(total, limitBytes, warnPercent);
  if (level <= m_announced) return std::nullopt;
  m_announced = level;
  return AlertFor(level, period, total, limitBytes, warnPercent, base);
}

std::string LimitAlerts::Record() const {
  if (m_announced == LimitLevel::None) return {};
  return FormatDate(m_periodStart) + (m_announced == LimitLevel::Reached ? " reached " : " warning ") +
         std::to_string(m_limitBytes) + " " + std::to_string(m_warnPercent);
}

bool LimitAlerts::Restore(std::string_view record) {
  const auto word = [&record] {
    SkipCSpace(record);
    return TakeCWord(record);
  };
  const std::string_view date = word();
  const std::string_view level = word();
  const std::optional<uint64_t> limitBytes = ReadPlainUnsigned(word());
  const std::optional<uint64_t> warnPercent = ReadPlainUnsigned(word());
  SkipCSpace(record);
  LocalDate start;
  const bool dateRead = ScanDate(date, start.year, start.month, start.day) == 3 && FormatDate(start) == date &&
                        start.month >= 1 && start.month <= 12 && start.day >= 1 && start.day <= 31;
  if (!dateRead || (level != "warning" && level != "reached") || !limitBytes || !warnPercent ||
      *warnPercent > 100 || !record.empty()) {
    return false;
  }
  m_periodStart = start;
  m_limitBytes = *limitBytes;
  m_warnPercent = static_cast<int>(*warnPercent);
  m_announced = level == "reached" ? LimitLevel::Reached : LimitLevel::Warning;
  return true;
}

}  // namespace flowtally::meter
