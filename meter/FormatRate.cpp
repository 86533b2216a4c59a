#include "meter/FormatRate.h"

#include <array>
#include <charconv>
#include <cmath>

namespace flowtally::meter {

using namespace flowtally::store;

namespace {

// The units of one choice, smallest first; the bits in steps of 1024 end at
// Mb/s, as the meter has always shown them.
using UnitNames = std::array<const char*, 4>;
constexpr UnitNames kBinaryBits = {"b/s", "Kb/s", "Mb/s", nullptr};
constexpr UnitNames kDecimalBits = {"b/s", "kb/s", "Mb/s", "Gb/s"};
constexpr UnitNames kBinaryBytes = {"B/s", "KiB/s", "MiB/s", "GiB/s"};
constexpr UnitNames kDecimalBytes = {"B/s", "kB/s", "MB/s", "GB/s"};

const UnitNames& NamesOf(Units units) {
  if (units.rate == RateUnit::Bits) return units.base == UnitBase::Binary ? kBinaryBits : kDecimalBits;
  return units.base == UnitBase::Binary ? kBinaryBytes : kDecimalBytes;
}

// `amount` / `divisor` with `decimals` digits after the point, rounded half
// away from zero. printf rounds a tie like 1.125 to even, so the rounding is
// done here on the amount in whole units of the last digit. The amount is a
// float (24 significant bits) times 8 at most, and 100 adds 7 bits, so the
// product is exact in a double; dividing by a power of two is exact too, and
// by 1000 it cannot move a value across a tie.
std::string FixedPoint(double amount, double divisor, int decimals) {
  const double units = std::round(amount * std::pow(10.0, decimals) / divisor);

  // The largest float needs 40 digits; to_chars never looks at the locale.
  char digits[64];
  char* const end =
      std::to_chars(digits, digits + sizeof digits, std::fabs(units), std::chars_format::fixed, 0).ptr;
  std::string text(digits, end);
  if (decimals > 0) {
    const size_t width = static_cast<size_t>(decimals);
    if (text.size() <= width) text.insert(0, width + 1 - text.size(), '0');
    text.insert(text.size() - width, 1, '.');
  }
  if (units < 0) text.insert(0, 1, '-');
  return text;
}

}  // namespace

std::string FormatRate(const char* prefix, float bytesPerSecond, Units units) {
  const double amount = static_cast<double>(bytesPerSecond) * (units.rate == RateUnit::Bits ? 8.0 : 1.0);
  const UnitNames& names = NamesOf(units);
  const double step = StepOf(units.base);
  double divisor = 1.0;
  std::size_t unit = 0;
  // Written as "not below" so that a NaN climbs to the largest unit.
  while (unit + 1 < names.size() && names[unit + 1] && !(amount < divisor * step)) {
    divisor *= step;
    ++unit;
  }
  return std::string(prefix) + FixedPoint(amount, divisor, unit == 0 ? 0 : 2) + " " + names[unit];
}

}  // namespace flowtally::meter
