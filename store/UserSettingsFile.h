#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/MeterPlace.h"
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
  // The meter's place (meterX, meterY, meterWidth); none when a key is
  // missing or refused.
  std::optional<MeterPlace> place;
};

// flowtally.ini in Qt's INI format (IniText.h), every key in [General]. A
// missing, unreadable or too large file, and any bad value, reads as the
// defaults (a bad place as none); each is said in one line on standard error.
UserSettingsRead ReadUserSettings(const std::filesystem::path& file);

// Writes the four keys, and the units' two and rememberPosition where they
// are not the defaults or the file holds them already, but those `kept`
// names, and keeps every other line the file holds (keys, sections,
// comments, the meter's place); the file is replaced atomically, so a failed
// save leaves it whole. A file that exists but cannot be read, or is too
// large, is not written over (its other keys would be lost), and none is
// written that would be too large to be read again.
std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings,
                                  const RefusedSettings& kept = {});

// Sets one key the same way, every other line kept.
std::error_code WriteUserSettingsKey(const std::filesystem::path& file, std::string_view key, std::string_view value);

// Sets the three keys of the place, refused ones too, and keeps every other
// line, as WriteUserSettings does.
std::error_code WriteMeterPlace(const std::filesystem::path& file, const MeterPlace& place);

}  // namespace flowtally::store
