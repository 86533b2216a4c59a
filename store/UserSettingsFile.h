#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "store/MeterPlace.h"
#include "store/UserSettings.h"

namespace flowtally::store {

// flowtally.ini in Qt's INI format (IniText.h), every key in [General]. A
// missing or unreadable file, and any bad value, reads as the defaults; an
// unreadable one is said on standard error.
UserSettings ReadUserSettings(const std::filesystem::path& file);

// Writes the four keys, and the units' two and rememberPosition where they
// are not the defaults or the file holds them already, and keeps every other
// line the file holds (keys, sections, comments, the meter's place);
// the file is replaced atomically, so a failed save leaves it whole. A file
// that exists but cannot be read is not written over (its other keys would
// be lost).
std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings);

// The meter's place as flowtally.ini keeps it (meterX, meterY, meterWidth);
// none when the file or a key is missing or bad.
std::optional<MeterPlace> ReadMeterPlace(const std::filesystem::path& file);

// Sets the three keys of the place and keeps every other line, as
// WriteUserSettings does.
std::error_code WriteMeterPlace(const std::filesystem::path& file, const MeterPlace& place);

}  // namespace flowtally::store
