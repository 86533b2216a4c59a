#pragma once

#include <filesystem>
#include <string>

namespace flowtally::platform {

// The shipped help page for a program in `programFolder`: the installed copy
// (`<prefix>/bin/flowtally` reads `<prefix>/share/flowtally/help.html`), else
// the copy in the source tree that a build folder sits in, else the installed
// path (which then does not exist). Nothing of the build machine is compiled
// in, so an installed tree can be moved anywhere.
std::filesystem::path FindHelpPage(const std::filesystem::path& programFolder);

// The file:// address of the help page for the running program.
std::string HelpPageUrl();

}  // namespace flowtally::platform
