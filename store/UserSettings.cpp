#include "store/UserSettings.h"

#include <charconv>
#include <cstddef>

namespace flowtally::store {

namespace {

// A whole decimal number without sign, fill or other text, as the file
// writes it; anything else is a bad value.
std::optional<uint64_t> ReadUnsigned(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  uint64_t value = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int ReadInRange(const std::optional<std::string>& text, int lowest, int highest, int fallback) {
  const std::optional<uint64_t> value = ReadUnsigned(text);
  if (!value || *value < static_cast<uint64_t>(lowest) || *value > static_cast<uint64_t>(highest)) {
    return fallback;
  }
  return static_cast<int>(*value);
}

// The words a key's values are written as.
template <typename Value>
struct Word {
  const char* text;
  Value value;
};
constexpr Word<bool> kFlagWords[] = {{"true", true}, {"false", false}};
constexpr Word<RateUnit> kRateUnitWords[] = {{"bits", RateUnit::Bits}, {"bytes", RateUnit::Bytes}};
constexpr Word<UnitBase> kUnitBaseWords[] = {{"1024", UnitBase::Binary}, {"1000", UnitBase::Decimal}};

// The value whose word `text` is; empty for any other text.
template <typename Value, std::size_t N>
std::optional<Value> ReadWord(const std::optional<std::string>& text, const Word<Value> (&words)[N]) {
  for (const Word<Value>& word : words) {
    if (text == word.text) return word.value;
  }
  return std::nullopt;
}

template <typename Value, std::size_t N>
std::string WordOf(Value value, const Word<Value> (&words)[N]) {
  for (const Word<Value>& word : words) {
    if (word.value == value) return word.text;
  }
  return words[0].text;
}

}  // namespace

UserSettings UserSettingsFromText(const UserSettingsText& text) {
  const UserSettings defaults;
  UserSettings settings;
  settings.monthStartDay = ReadInRange(text.monthStartDay, 1, 28, defaults.monthStartDay);
  settings.monthlyLimitBytes = ReadUnsigned(text.monthlyLimitBytes).value_or(defaults.monthlyLimitBytes);
  settings.warnPercent = ReadInRange(text.warnPercent, 1, 100, defaults.warnPercent);
  settings.countIpv6 = ReadWord(text.countIpv6, kFlagWords).value_or(defaults.countIpv6);
  settings.units.rate = ReadWord(text.rateUnit, kRateUnitWords).value_or(defaults.units.rate);
  settings.units.base = ReadWord(text.unitBase, kUnitBaseWords).value_or(defaults.units.base);
  settings.rememberPosition = ReadWord(text.rememberPosition, kFlagWords).value_or(defaults.rememberPosition);
  return settings;
}

UserSettingsText UserSettingsToText(const UserSettings& settings) {
  return {std::to_string(settings.monthStartDay), std::to_string(settings.monthlyLimitBytes),
          std::to_string(settings.warnPercent), WordOf(settings.countIpv6, kFlagWords),
          WordOf(settings.units.rate, kRateUnitWords), WordOf(settings.units.base, kUnitBaseWords),
          WordOf(settings.rememberPosition, kFlagWords)};
}

}  // namespace flowtally::store
