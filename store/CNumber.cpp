#include "store/CNumber.h"

#include <charconv>
#include <climits>

namespace flowtally::store {

namespace {

// The optional sign before a number; false when a second sign follows, which
// from_chars would take as part of the number.
bool TakeSign(std::string_view& text, bool& negative) {
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return text.empty() || (text.front() != '+' && text.front() != '-');
}

}  // namespace

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void SkipCSpace(std::string_view& text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
}

std::string_view TakeCWord(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && !IsCSpace(text[length])) ++length;
  const std::string_view word = text.substr(0, length);
  text.remove_prefix(length);
  return word;
}

std::optional<CInteger> ScanCInteger(std::string_view& text) {
  std::string_view rest = text;
  SkipCSpace(rest);
  CInteger value;
  if (!TakeSign(rest, value.negative)) return std::nullopt;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value.magnitude, 10);
  if (end == rest.data() || error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

std::optional<int> ScanCInt(std::string_view& text) {
  std::string_view rest = text;
  const std::optional<CInteger> value = ScanCInteger(rest);
  if (!value) return std::nullopt;
  const uint64_t limit = value->negative ? uint64_t{1} + INT_MAX : uint64_t{INT_MAX};
  if (value->magnitude > limit) return std::nullopt;
  text = rest;
  return value->negative ? static_cast<int>(-static_cast<int64_t>(value->magnitude))
                         : static_cast<int>(value->magnitude);
}

std::optional<double> ScanCDouble(std::string_view& text) {
  std::string_view rest = text;
  SkipCSpace(rest);
  bool negative = false;
  if (!TakeSign(rest, negative)) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return negative ? -value : value;
}

std::optional<uint64_t> ReadPlainUnsigned(std::string_view text) {
  uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace flowtally::store
