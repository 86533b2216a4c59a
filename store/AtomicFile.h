#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// Replaces the file's contents with `bytes` through a temporary file in the
// same folder, flushed, synced and renamed over the old one: a failed or
// interrupted save leaves the old file whole. Returns the failure, if any.
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);
