#pragma once

#include <string>

#include "store/Units.h"

namespace flowtally::meter {

// The rate texts of the meter: `prefix` followed by a byte count per second
// in the unit of `units`. By default in bits per second: "%0.0f b/s" below
// 1024 bits, "%.2f Kb/s" below 1048576 bits and "%.2f Mb/s" above. The
// other units, each with no decimals in its first unit and two in the others:
//   bits, steps of 1000:  "b/s", "kb/s", "Mb/s", "Gb/s"
//   bytes, steps of 1024: "B/s", "KiB/s", "MiB/s", "GiB/s"
//   bytes, steps of 1000: "B/s", "kB/s", "MB/s", "GB/s"
// A unit changes when the rate reaches its step. Rounded half away from zero
// on the exact value (144 B/s -> "1.13 Kb/s") and written with a "."
// whatever the locale.
std::string FormatRate(const char* prefix, float bytesPerSecond, store::Units units = {});

}  // namespace flowtally::meter
