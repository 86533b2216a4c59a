#include "meter/FormatRate.h"

#include <charconv>
#include <cmath>

namespace flowtally::meter {

namespace {

// `value` with `decimals` digits after the point, rounded half away from zero.
// printf rounds a tie like 1.125 to even, so the rounding is done here on the
// value scaled to whole units of the last digit. The scaling is exact: the
// value is a float (24 significant bits) times a power of two, and 100 adds
// 7 bits, far below a double's 53.
std::string FixedPoint(double value, int decimals) {
  const double units = std::round(value * std::pow(10.0, decimals));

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

std::string FormatRate(const char* prefix, float bytesPerSecond) {
  const double bits = static_cast<double>(bytesPerSecond) * 8.0;
  std::string text(prefix);
  if (bits < 1024.0) return text + FixedPoint(bits, 0) + " b/s";
  if (bits < 1048576.0) return text + FixedPoint(bits / 1024.0, 2) + " Kb/s";
  return text + FixedPoint(bits / 1048576.0, 2) + " Mb/s";
}

}  // namespace flowtally::meter
