#pragma once

#include <string>

namespace flowtally {

// The text of the failure box for an open-error code, as the shell's open
// reports it ("Unknown Error (4) occurred." for a code the table does not hold).
std::string OpenErrorText(int code);

// The whole box's text: "Unable to open hyperlink:", a blank line, the code's text.
std::string OpenFailureMessage(int code);

}  // namespace flowtally
