#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace flowtally::windows {

// The common save dialog over `owner` for a CSV file, captioned "Export",
// offering `suggestedName` in the user's profile folder; asks before it
// replaces a file. None when the user cancelled.
std::optional<std::filesystem::path> AskForCsvFile(HWND owner, const std::string& suggestedName);

}  // namespace flowtally::windows
