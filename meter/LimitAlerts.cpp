#include "meter/LimitAlerts.h"

#include "store/ByteFormat.h"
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
  const bool firstCheck = m_period.start == LocalDate{};
  if (!firstCheck && period.start < m_period.start) return std::nullopt;
  if (firstCheck || period.start > m_period.start || limitBytes != m_limitBytes ||
      warnPercent != m_warnPercent) {
    m_period = period;
    m_limitBytes = limitBytes;
    m_warnPercent = warnPercent;
    m_announced = LimitLevel::None;
  }
  const LimitLevel level = LevelOf(total, limitBytes, warnPercent);
  if (level <= m_announced) return std::nullopt;
  m_announced = level;
  return AlertFor(level, period, total, limitBytes, warnPercent, base);
}

}  // namespace flowtally::meter
