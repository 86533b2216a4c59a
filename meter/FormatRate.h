#pragma once

#include <string>

namespace flowtally::meter {

// The rate texts of the meter: `prefix` followed by a byte count per second
// shown as bits per second, "%0.0f b/s" below 1024 bits, "%.2f Kb/s" below
// 1048576 bits and "%.2f Mb/s" above. Rounded half away from zero on the exact
// value (144 B/s -> "1.13 Kb/s") and written with a "." whatever the locale.
std::string FormatRate(const char* prefix, float bytesPerSecond);

}  // namespace flowtally::meter
