#pragma once

#include <system_error>

namespace flowtally {

// Shows the text of a failure in a box captioned "Error" with the information
// icon: the system's text for an errno value, or the program's own text for
// a failure of its own category.
void ShowSystemError(const std::error_code& error);

}  // namespace flowtally
