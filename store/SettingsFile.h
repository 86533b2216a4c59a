#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "util/UserText.h"

namespace flowtally::store {

struct StoredSettings {
  uint32_t address = 0;         // network byte order, as the file holds it
  int32_t transparentText = 0;
};

// Reads "<address> <flag>" as strtoul and strtol read them in the C locale:
// white space skipped, base 10, an optional sign, the address in 32 bits
// unsigned (negative only as -0), the flag in 32 bits signed. A bad
// address leaves both 0; a bad flag leaves the flag 0.
StoredSettings ParseSettings(std::string_view text);
// A missing or unreadable file gives both 0; an unreadable one is said on
// standard error.
StoredSettings ReadSettingsFile(const std::filesystem::path& file);
// "<address> <flag>" without a line end.
std::string FormatSettings(const StoredSettings& settings);
std::error_code WriteSettingsFile(const std::filesystem::path& file, const StoredSettings& settings);

inline constexpr const char* kSaveFailureText = FLOWTALLY_TEXT("SettingsFile", "Can't save configuration to a file!");
inline constexpr const char* kSaveFailureCaption = FLOWTALLY_TEXT("SettingsFile", "Error");

}  // namespace flowtally::store
