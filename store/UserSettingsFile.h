#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/UserSettings.h"

namespace flowtally::store {

// No settings file comes near this: a larger flowtally.ini is refused
// unread, so that it cannot hold up the meter, and never written over.
inline constexpr std::size_t kMaxUserSettingsFileSize = std::size_t{1} << 20;  // 1 MiB

// flowtally.ini's key of the data limit's alerts already given, which the
// program keeps there itself (see LimitAlerts::Record).
inline constexpr const char* kLimitAlertsKey = "limitAlertsGiven";

// What flowtally.ini holds.
struct UserSettingsRead {
  UserSettings settings;
  RefusedSettings refused;
  std::optional<std::string> limitAlerts;  // the value of kLimitAlertsKey
};

// flowtally.ini in Qt's INI format (IniText.h), every key in [General]. A
// missing, unreadable or too large file, and any bad value, reads as the
// defaults; each is said in one line on standard error.
UserSettingsRead ReadUserSettings(const std::filesystem::path& file);

// Writes the four keys, and the units' two where they are not the defaults
// or the file holds them already, but those `kept` names, and keeps every
// other line the file holds (keys, sections, comments); the file is replaced
// atomically, so a failed save leaves it whole. A file that exists but
// cannot be read, or is too large, is not written over (its other keys
// would be lost).
std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings,
                                  const RefusedSettings& kept = {});

// Sets one key the same way, every other line kept.
std::error_code WriteUserSettingsKey(const std::filesystem::path& file, std::string_view key, std::string_view value);

}  // namespace flowtally::store
