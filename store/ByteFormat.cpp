#include "store/ByteFormat.h"

#include <array>
#include <charconv>

namespace flowtally::store {

namespace {

constexpr std::array<const char*, 4> kBinaryNames = {"bytes", "Kbytes", "Mbytes", "Gbytes"};
constexpr std::array<const char*, 4> kDecimalNames = {"bytes", "kB", "MB", "GB"};

// to_chars rounds the exact binary value as printf does in the C locale, but
// never looks at the locale the GUI installs.
std::string Fixed(double value, int decimals, const char* unit) {
  // Room for the largest double with two decimals.
  std::array<char, 400> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed,
                    decimals);
  std::string text(digits.data(), error == std::errc() ? end : digits.data());
  text += ' ';
  text += unit;
  return text;
}

}  // namespace

ByteUnit ByteUnitOf(double value, UnitBase base) {
  const auto& names = base == UnitBase::Binary ? kBinaryNames : kDecimalNames;
  const double step = StepOf(base);
  ByteUnit unit{1.0, names[0]};
  // Written as "not below" so that a NaN climbs to the largest unit.
  for (std::size_t next = 1; next < names.size() && !(value < unit.divisor * step); ++next) {
    unit = {unit.divisor * step, names[next]};
  }
  return unit;
}

std::string FormatBytes(double value, UnitBase base) {
  const ByteUnit unit = ByteUnitOf(value, base);
  if (unit.divisor == 1.0) return Fixed(value, 0, unit.name);
  return Fixed(value / unit.divisor, 2, unit.name);
}

ByteUnit LimitUnitOf(UnitBase base) {
  return base == UnitBase::Binary ? ByteUnit{1073741824.0, "GiB"} : ByteUnit{1e9, "GB"};
}

std::string FormatExactBytes(double value) {
  std::array<char, 400> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  return std::string(digits.data(), error == std::errc() ? end : digits.data());
}

}  // namespace flowtally::store
