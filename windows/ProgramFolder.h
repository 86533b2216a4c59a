#pragma once

#include <filesystem>

namespace flowtally::windows {

// The folder of the running program, where its help page lies beside it.
std::filesystem::path ProgramFolder();

}  // namespace flowtally::windows
