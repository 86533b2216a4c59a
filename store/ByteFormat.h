#pragma once

#include <string>

#include "store/Units.h"

namespace flowtally::store {

// A unit of byte counts: what a count is divided by, and its name.
struct ByteUnit {
  double divisor;
  const char* name;
};

// The unit FormatBytes writes `value` in: with steps of 1024 "bytes" below
// 1024, then "Kbytes", "Mbytes" and "Gbytes" from 1024, 1048576 and
// 1073741824 on; with steps of 1000 "bytes", "kB", "MB" and "GB" from 1000,
// 10^6 and 10^9 on. A unit changes only when the count reaches the next step
// (1048575 is "1024.00 Kbytes"); a count that compares with nothing (not a
// number) takes the largest unit.
ByteUnit ByteUnitOf(double value, UnitBase base = UnitBase::Binary);

// A byte count as the statistics show it: "%0.0f bytes" below the first
// step, else "%.2f" of the count in its unit and the unit's name ("1.50
// Kbytes", "1.50 kB"), rounded as printf rounds the quotient. The decimal
// point is always ".", whatever the user's locale.
std::string FormatBytes(double value, UnitBase base = UnitBase::Binary);

// The unit the monthly limit is set in: "GiB" (1073741824 bytes) or "GB"
// (10^9 bytes).
ByteUnit LimitUnitOf(UnitBase base);

// A byte count as a plain decimal number for scripts: every digit of a whole
// count ("1234570"), the shortest exact decimal of anything else, never in
// exponent form, "." as the decimal point whatever the locale.
std::string FormatExactBytes(double value);

}  // namespace flowtally::store
