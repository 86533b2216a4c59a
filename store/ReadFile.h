#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The whole file as bytes; empty when it cannot be opened or read.
std::optional<std::string> ReadFileContents(const std::filesystem::path& file);
