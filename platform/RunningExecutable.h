#pragma once

#include <filesystem>
#include <system_error>

namespace flowtally::platform {

// The path of the running program (GetModuleFileNameW), however long; empty
// with `error` set when the system cannot tell it.
std::filesystem::path RunningExecutable(std::error_code& error);

}  // namespace flowtally::platform
