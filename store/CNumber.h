#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace flowtally::store {

// Numbers in the forms the data files hold, read as the C library reads them
// in the C locale, whatever locale the program runs in. Each reader skips
// white space, takes an optional sign, and on success moves `text` past the
// number; a second sign ("+-1") is no number.

// White space as the C locale classifies it.
bool IsCSpace(char c);
void SkipCSpace(std::string_view& text);
// The word up to the next white space, taken off `text`.
std::string_view TakeCWord(std::string_view& text);

// A base-10 integer as strtol scans it, kept as sign and magnitude so that
// each file can set its own range. Empty when there are no digits or the
// magnitude is beyond 64 bits.
struct CInteger {
  bool negative = false;
  uint64_t magnitude = 0;
};
std::optional<CInteger> ScanCInteger(std::string_view& text);

// An integer as "%d" scans it; empty beyond an int.
std::optional<int> ScanCInt(std::string_view& text);

// A number as "%f" scans it: digits with an optional fraction and an
// exponent of any width (no hexadecimal form). "nan" and "inf" read as
// themselves; out of range is empty.
std::optional<double> ScanCDouble(std::string_view& text);

// A number as the program writes it: decimal digits only, no sign, white
// space or other text; empty for anything else and beyond 64 bits.
std::optional<uint64_t> ReadPlainUnsigned(std::string_view text);

}  // namespace flowtally::store
