#pragma once

#include <string>

namespace flowtally::store {

// A byte count as the statistics show it: "%0.0f bytes" below 1024, then
// "%.2f Kbytes", "%.2f Mbytes" and "%.2f Gbytes" of the count divided by
// 1024, 1048576 and 1073741824. A unit changes only when the count reaches the
// next power of 1024 (1048575 is "1024.00 Kbytes"); a count that compares
// with nothing (not a number) is written in Gbytes. The decimal point is
// always ".", whatever the user's locale.
std::string FormatBytes(double value);

// A byte count as a plain decimal number for scripts: every digit of a whole
// count ("1234570"), the shortest exact decimal of anything else, never in
// exponent form, "." as the decimal point whatever the locale.
std::string FormatExactBytes(double value);

}  // namespace flowtally::store
