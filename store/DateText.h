#pragma once

#include <string_view>

namespace flowtally::store {

// Reads "year-month-day" as "%d-%d-%d" does in the C locale: each number after optional white
// space with an optional sign, leading zeros not needed. Returns how many of
// the three numbers it read (0..3), stopping at the first that is missing.
int ScanDate(std::string_view text, int& year, int& month, int& day);

}  // namespace flowtally::store
