#pragma once

#include <string>
#include <string_view>

namespace flowtally::util {

// Windows speaks UTF-16; the program's texts are UTF-8.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

// A Win32 error code as the system words it, for messages and standard error.
std::string SystemErrorText(unsigned long code);

// "flowtally: <what>: <the system's text of code>" on standard error.
void WarnSystemFailure(std::string_view what, unsigned long code);

}  // namespace flowtally::util
