#pragma once

#include <filesystem>

namespace flowtally::windows {

// The help page that ships beside the program: Online help opens it, and
// About's link while the build names no home page.
std::filesystem::path HelpPage();

}  // namespace flowtally::windows
