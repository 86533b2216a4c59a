#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/Units.h"

namespace flowtally::store {

// The settings beyond the watched address and the text style, kept in
// flowtally.ini in the data folder.
struct UserSettings {
  int monthStartDay = 1;            // 1..28: the day of the month a billing period starts on
  uint64_t monthlyLimitBytes = 0;   // 0: no limit
  int warnPercent = 90;             // 1..100: the share of the limit that warns first
  bool countIpv6 = false;
  Units units;                      // rates in bits or bytes, steps of 1024 or 1000
  bool rememberPosition = false;    // the meter starts where it was left, not in the corner

  bool operator==(const UserSettings&) const = default;
};

inline constexpr const char* kUserSettingsFileName = "flowtally.ini";
inline constexpr const char* kMonthStartDayKey = "monthStartDay";
inline constexpr const char* kMonthlyLimitBytesKey = "monthlyLimitBytes";
inline constexpr const char* kWarnPercentKey = "warnPercent";
inline constexpr const char* kCountIpv6Key = "countIpv6";
inline constexpr const char* kRateUnitKey = "rateUnit";  // "bits" or "bytes"
inline constexpr const char* kUnitBaseKey = "unitBase";  // "1024" or "1000"
inline constexpr const char* kRememberPositionKey = "rememberPosition";

// The file's texts of each key, empty where a key is missing; a missing or
// bad value (not a plain decimal number, out of range, not "true" or "false",
// not one of a key's words) reads as its default.
struct UserSettingsText {
  std::optional<std::string> monthStartDay;
  std::optional<std::string> monthlyLimitBytes;
  std::optional<std::string> warnPercent;
  std::optional<std::string> countIpv6;
  std::optional<std::string> rateUnit;
  std::optional<std::string> unitBase;
  std::optional<std::string> rememberPosition;
};
UserSettings UserSettingsFromText(const UserSettingsText& text);
UserSettingsText UserSettingsToText(const UserSettings& settings);

}  // namespace flowtally::store
