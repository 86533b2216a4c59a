#include "store/UserSettings.h"

#include <algorithm>
#include <cstddef>

#include "store/CNumber.h"

namespace flowtally::store {

namespace {

// A whole decimal number without sign, fill or other text, as the file
// writes it; anything else is a bad value.
std::optional<uint64_t> ReadUnsigned(const std::optional<std::string>& text) {
  return text ? ReadPlainUnsigned(*text) : std::nullopt;
}

std::optional<int> ReadInRange(const std::optional<std::string>& text, int lowest, int highest) {
  const std::optional<uint64_t> value = ReadUnsigned(text);
  if (!value || *value < static_cast<uint64_t>(lowest) || *value > static_cast<uint64_t>(highest)) {
    return std::nullopt;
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

// The value read, else the default; a text that gave none is refused.
template <typename Value>
Value ReadOrRefuse(const std::optional<Value>& value, Value fallback, const char* key,
                   const std::optional<std::string>& text, const char* why, RefusedSettings& refused) {
  if (value) return *value;
  if (text) refused.push_back({key, *text, why});
  return fallback;
}

}  // namespace

std::string ShownValue(const RefusedSetting& refused, std::size_t most) {
  std::string shown = "\"";
  for (const char c : refused.text.substr(0, most)) {
    shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  }
  shown += refused.text.size() > most ? "\"..." : "\"";
  return shown;
}

const RefusedSetting* RefusedValueOf(const RefusedSettings& refused, std::string_view key) {
  const auto found =
      std::find_if(refused.begin(), refused.end(), [&](const RefusedSetting& r) { return r.key == key; });
  return found == refused.end() ? nullptr : &*found;
}

UserSettings UserSettingsFromText(const UserSettingsText& text, RefusedSettings& refused) {
  const UserSettings defaults;
  UserSettings settings;
  settings.monthStartDay = ReadOrRefuse(ReadInRange(text.monthStartDay, kFirstMonthStartDay, kLastMonthStartDay), defaults.monthStartDay,
                                        kMonthStartDayKey, text.monthStartDay, "not a day of the month from 1 to 28",
                                        refused);
  settings.monthlyLimitBytes =
      ReadOrRefuse(ReadUnsigned(text.monthlyLimitBytes), defaults.monthlyLimitBytes, kMonthlyLimitBytesKey,
                   text.monthlyLimitBytes, "not a whole number of bytes from 0 to 18446744073709551615", refused);
  settings.warnPercent = ReadOrRefuse(ReadInRange(text.warnPercent, kLeastWarnPercent, kMostWarnPercent), defaults.warnPercent,
                                      kWarnPercentKey, text.warnPercent, "not a share from 1 to 100", refused);
  settings.countIpv6 = ReadOrRefuse(ReadWord(text.countIpv6, kFlagWords), defaults.countIpv6, kCountIpv6Key,
                                    text.countIpv6, "neither true nor false", refused);
  settings.units.rate = ReadOrRefuse(ReadWord(text.rateUnit, kRateUnitWords), defaults.units.rate, kRateUnitKey,
                                     text.rateUnit, "neither bits nor bytes", refused);
  settings.units.base = ReadOrRefuse(ReadWord(text.unitBase, kUnitBaseWords), defaults.units.base, kUnitBaseKey,
                                     text.unitBase, "neither 1024 nor 1000", refused);
  settings.rememberPosition =
      ReadOrRefuse(ReadWord(text.rememberPosition, kFlagWords), defaults.rememberPosition, kRememberPositionKey,
                   text.rememberPosition, "neither true nor false", refused);
  return settings;
}

UserSettingsText UserSettingsToText(const UserSettings& settings) {
  return {std::to_string(settings.monthStartDay), std::to_string(settings.monthlyLimitBytes),
          std::to_string(settings.warnPercent), WordOf(settings.countIpv6, kFlagWords),
          WordOf(settings.units.rate, kRateUnitWords), WordOf(settings.units.base, kUnitBaseWords),
          WordOf(settings.rememberPosition, kFlagWords)};
}

}  // namespace flowtally::store
