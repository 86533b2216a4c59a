#include "store/ShownLimit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "store/ByteFormat.h"

namespace flowtally::store {

namespace {

constexpr std::string_view kNoLimitText = "No limit";

std::string TwoDecimals(double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", number);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

void ShownLimit::Show(uint64_t bytes, UnitBase base) {
  m_bytes = bytes;
  m_base = base;
  const double inUnit = static_cast<double>(bytes) / LimitUnitOf(base).divisor;
  const double number = std::strtod(TwoDecimals(inUnit).c_str(), nullptr);
  m_number = std::clamp(number, 0.0, kLargestShownLimit);
}

uint64_t ShownLimit::BytesOf(double number) const {
  if (number == m_number) return m_bytes;
  return static_cast<uint64_t>(std::llround(number * LimitUnitOf(m_base).divisor));
}

std::string LimitText(double number) { return number == 0 ? std::string(kNoLimitText) : TwoDecimals(number); }

std::optional<double> ReadLimitText(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text == kNoLimitText) return 0.0;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(decimals) || decimals.size() > 2 ||
      (point != std::string_view::npos && decimals.empty())) {
    return std::nullopt;
  }
  // Digits alone: a long run of them reads as a large number, refused below.
  const double number = std::strtod(std::string(text).c_str(), nullptr);
  if (number > kLargestShownLimit) return std::nullopt;
  return number;
}

}  // namespace flowtally::store
