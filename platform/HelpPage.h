#pragma once

#include <string>

// The file:// address of the shipped help page: the installed copy when there
// is one, else the copy in the source tree.
std::string HelpPageUrl();
