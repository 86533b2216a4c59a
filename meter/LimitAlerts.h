#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
// what the newest period has announced.
class LimitAlerts {
 public:
  // The alert due for `total` bytes in `period`; none without a limit (0).
  // Its byte counts are written with steps of `base`.
  std::optional<LimitAlert> Check(const store::BillingPeriod& period, double total, uint64_t limitBytes,
                                  int warnPercent, store::UnitBase base = store::UnitBase::Binary);

 private:
  store::BillingPeriod m_period;
  uint64_t m_limitBytes = 0;
  int m_warnPercent = 0;
  LimitLevel m_announced = LimitLevel::None;
};

// The level `total` has reached: at least warnPercent % of the limit is a
// warning, at least the limit itself is reached.
LimitLevel LevelOf(double total, uint64_t limitBytes, int warnPercent);

}  // namespace flowtally::meter
