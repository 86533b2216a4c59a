#include "store/ByteFormat.h"

#include <array>
#include <charconv>

namespace flowtally::store {

namespace {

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

std::string FormatBytes(double value) {
  if (value < 1024.0) return Fixed(value, 0, "bytes");
  if (value < 1048576.0) return Fixed(value / 1024.0, 2, "Kbytes");
  if (value < 1073741824.0) return Fixed(value / 1048576.0, 2, "Mbytes");
  return Fixed(value / 1073741824.0, 2, "Gbytes");
}

std::string FormatExactBytes(double value) {
  std::array<char, 400> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  return std::string(digits.data(), error == std::errc() ? end : digits.data());
}

}  // namespace flowtally::store
