#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/DayTraffic.h"
#include "store/ReadFile.h"

namespace flowtally::store {

// %.6g in the C locale with a signed three-digit exponent: 1e+006, 1.23457e+006.
std::string FormatLogNumber(double value);

// One line per record, "date downloaded uploaded" and CR CR LF.
std::string SerializeDayTable(const DayTable& table);
void AppendDayLine(const DayTraffic& day, std::string& text);
// Appends the lines of table[first..] to `text`.
void AppendDayLines(const DayTable& table, std::size_t first, std::string& text);

// Moves `index` and `offset` past the records of table[index..] whose lines
// `text` holds from `offset` on, as they render. Returns how many bytes of the
// first line that differs `text` holds there too.
std::size_t SkipLinesAsRendered(const DayTable& table, std::size_t& index, std::string_view text, std::size_t& offset);

// More than any day's traffic: a day at 90 Tbit/s. %.6g writes it as it is
// (1e+018), so a count the meter keeps is never read back beyond it.
inline constexpr double kMaxDayBytes = 1e18;

// Reads LF, CR LF and CR CR LF lines alike; a CR that no LF follows ends a
// line too. Blank lines are skipped; a line with a date but missing or bad
// numbers (no number, not a number, infinite, negative, beyond kMaxDayBytes)
// keeps its date with those numbers 0; a date longer than 51
// characters is cut. Zero bytes are skipped, and so is a byte-order mark
// before a date.
DayTable ParseDayLog(std::string_view text);

// The log's bytes as its last save meant them: a tail that a crash left
// part-written beside its journal is finished from the journal, in memory.
struct DayLogRead {
  FileRead file;
  std::optional<std::size_t> finishedFrom;  // where the tail finished from its journal starts
  std::optional<std::filesystem::path> staleJournal;  // a journal there that does not fit the file
};
DayLogRead ReadDayLog(const std::filesystem::path& file);

// Appends the file's records to `table` (ReadDayLog); a missing file adds
// nothing. A file that is there but cannot be read (see ReadDataFile) adds
// nothing either and gives the reason: it must never be replaced as if it
// were empty.
std::error_code LoadDayTable(const std::filesystem::path& file, DayTable& table);

// The index of the first record of `date`; table.size() when there is none.
std::size_t FirstRecordOf(const DayTable& table, const std::string& date);

// Adds the totals to table[index], or appends a record of `today` with them
// when index is table.size(). Returns the index of the record.
std::size_t FoldIntoRecord(DayTable& table, std::size_t index, const std::string& today, double downloaded,
                           double uploaded);

// Adds the totals to the first record of `today`, or appends a new one.
// Returns the index of the record.
std::size_t FoldIntoTable(DayTable& table, const std::string& today, double downloaded, double uploaded);

}  // namespace flowtally::store
