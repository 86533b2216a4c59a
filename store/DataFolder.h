#pragma once

#include <filesystem>

namespace flowtally::store {

// $APPDATA/Flowtally when APPDATA is set to an absolute path (a relative one
// is said once on standard error and taken as not set), else
// $XDG_DATA_HOME/Flowtally, else ~/.local/share/Flowtally. On Windows %APPDATA%\Flowtally, else C:\ (the root of drive C).
// Does not create it.
std::filesystem::path GetDataFolder();

#ifndef _WIN32
// $HOME when it is set and not empty, else the account's home folder from the
// password database; empty when there is none.
std::filesystem::path HomeFolder();
#endif

// Creates the folder and its parents when missing. A failure is said on
// standard error and otherwise left to the file operations that follow.
void CreateDataFolder(const std::filesystem::path& folder);

inline constexpr const char* kSettingsFileName = "conf01.dat";
inline constexpr const char* kDayLogFileName = "stats.dat";

}  // namespace flowtally::store
