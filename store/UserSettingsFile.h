#pragma once

#include <filesystem>
#include <system_error>

#include "store/UserSettings.h"

namespace flowtally::store {

// flowtally.ini in Qt's INI format (IniText.h), every key in [General]. A
// missing or unreadable file, and any bad value, reads as the defaults; an
// unreadable one is said on standard error.
UserSettings ReadUserSettings(const std::filesystem::path& file);

// Writes the four keys, and the units' two where they are not the defaults
// or the file holds them already, and keeps every other line the file holds
// (keys, sections, comments);
// the file is replaced atomically, so a failed save leaves it whole. A file
// that exists but cannot be read is not written over (its other keys would
// be lost).
std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings);

}  // namespace flowtally::store
