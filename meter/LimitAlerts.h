#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/BillingPeriod.h"
#include "store/Units.h"

namespace flowtally::meter {

enum class LimitLevel { None, Warning, Reached };

// What a desktop notification says about the data limit.
struct LimitAlert {
  LimitLevel level = LimitLevel::None;
  std::string summary;
  std::string body;
};

// Decides when the period's traffic has passed the warning share and then
// the whole of the monthly limit: each level is announced once per period,
// and a total that passes both at once announces only the limit. A new
// period, or a changed limit or share, starts over. A clock set back into an
// earlier period announces nothing, and coming forward again does not repeat
// what the newest period has announced. What was announced is kept across
// runs as its Record.
class LimitAlerts {
 public:
  // The alert due for `total` bytes in `period`; none without a limit (0).
  // Its byte counts are written with steps of `base`.
  std::optional<LimitAlert> Check(const store::BillingPeriod& period, double total, uint64_t limitBytes,
                                  int warnPercent, store::UnitBase base = store::UnitBase::Binary);

  // What has been announced: "<the period's first day> <warning or reached>
  // <limit> <share>", "2024-03-15 warning 10737418240 90"; empty while
  // nothing has.
  std::string Record() const;
  // Takes up the Record of an earlier run, so that it is not announced again;
  // a text that is no record is passed over (false).
  bool Restore(std::string_view record);
  // The first day of the period checked last, or of the restored record.
  const store::LocalDate& PeriodStart() const { return m_periodStart; }

 private:
  store::LocalDate m_periodStart;
  uint64_t m_limitBytes = 0;
  int m_warnPercent = 0;
  LimitLevel m_announced = LimitLevel::None;
};

// The level `total` has reached: at least warnPercent % of the limit is a
// warning, at least the limit itself is reached.
LimitLevel LevelOf(double total, uint64_t limitBytes, int warnPercent);

}  // namespace flowtally::meter
