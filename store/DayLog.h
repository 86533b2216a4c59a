#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "store/DayTraffic.h"

// %.6g in the C locale with a signed three-digit exponent: 1e+006, 1.23457e+006.
std::string FormatLogNumber(double value);

// One line per record, "date downloaded uploaded" and CR CR LF.
std::string SerializeDayTable(const DayTable& table);

// Reads LF, CR LF and CR CR LF lines alike. Blank lines are skipped; a line
// with a date but missing or bad numbers keeps its date with those numbers 0;
// a date longer than 51 characters is cut.
DayTable ParseDayLog(std::string_view text);

// Appends the file's records to `table`; a missing file adds nothing.
void LoadDayTable(const std::filesystem::path& file, DayTable& table);

// Adds the totals to the first record of `today`, or appends a new one.
void FoldIntoTable(DayTable& table, const std::string& today, double downloaded, double uploaded);
