#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Units.h"

namespace flowtally::store {

// The settings beyond the watched address and the text style, kept in
// flowtally.ini in the data folder.
struct UserSettings {
  int monthStartDay = 1;            // kFirstMonthStartDay..kLastMonthStartDay: the day of the month a billing period starts on
  uint64_t monthlyLimitBytes = 0;   // 0: no limit
  int warnPercent = 90;             // kLeastWarnPercent..kMostWarnPercent: the share of the limit that warns first
  bool countIpv6 = false;
  Units units;                      // rates in bits or bytes, steps of 1024 or 1000
  bool rememberPosition = false;    // the meter starts where it was left, not in the corner

  bool operator==(const UserSettings&) const = default;
};

// The bounds of the day a period starts on and of the share that warns.
inline constexpr int kFirstMonthStartDay = 1;
inline constexpr int kLastMonthStartDay = 28;
inline constexpr int kLeastWarnPercent = 1;
inline constexpr int kMostWarnPercent = 100;

inline constexpr const char* kUserSettingsFileName = "flowtally.ini";
inline constexpr const char* kMonthStartDayKey = "monthStartDay";
inline constexpr const char* kMonthlyLimitBytesKey = "monthlyLimitBytes";
inline constexpr const char* kWarnPercentKey = "warnPercent";
inline constexpr const char* kCountIpv6Key = "countIpv6";
inline constexpr const char* kRateUnitKey = "rateUnit";  // "bits" or "bytes"
inline constexpr const char* kUnitBaseKey = "unitBase";  // "1024" or "1000"
inline constexpr const char* kRememberPositionKey = "rememberPosition";

// A value of the file that the reader refused: its default is used, and the
// file keeps the value until the user sets that key anew (a key of the
// meter's place: no place is used, and the meter's next place replaces it).
struct RefusedSetting {
  std::string key;
  std::string text;  // as the file holds it
  std::string why;   // "not a day of the month from 1 to 28"
  bool operator==(const RefusedSetting&) const = default;
};
using RefusedSettings = std::vector<RefusedSetting>;

// `refused`'s value as a message shows it: in double quotes, control
// characters as '?', cut to `most` characters and "...".
std::string ShownValue(const RefusedSetting& refused, std::size_t most);
// The refused value of `key`, if it is one.
const RefusedSetting* RefusedValueOf(const RefusedSettings& refused, std::string_view key);

// The file's texts of each key, empty where a key is missing; a missing or
// bad value (not a plain decimal number, out of range, not "true" or "false",
// not one of a key's words) reads as its default, and a bad one is added to
// `refused`.
struct UserSettingsText {
  std::optional<std::string> monthStartDay;
  std::optional<std::string> monthlyLimitBytes;
  std::optional<std::string> warnPercent;
  std::optional<std::string> countIpv6;
  std::optional<std::string> rateUnit;
  std::optional<std::string> unitBase;
  std::optional<std::string> rememberPosition;
};
UserSettings UserSettingsFromText(const UserSettingsText& text, RefusedSettings& refused);
UserSettingsText UserSettingsToText(const UserSettings& settings);

}  // namespace flowtally::store
