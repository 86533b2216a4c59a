#include <algorithm>
#include <cstring>
#include <optional>

#include "store/CNumber.h"
#include "store/DayLog.h"

namespace flowtally::store {

namespace {

// What an editor may put before the first date.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A byte count: "nan", "inf", a negative number and one beyond
// kMaxDayBytes are bad numbers, since no day's count is any of them: a total
// that held "inf" would swallow every fold into that day, and sums of huge
// ones would reach it. "-0" is 0.
std::optional<double> ReadByteCount(std::string_view& text) {
  const std::optional<double> value = ScanCDouble(text);
  if (!value || !(*value >= 0 && *value <= kMaxDayBytes)) return std::nullopt;
  return *value + 0.0;
}

// "date downloaded uploaded"; empty for a line without a date. Numbers that
// are missing or bad are 0, and reading stops at the first bad one.
std::optional<DayTraffic> ParseLine(std::string_view line) {
  for (SkipCSpace(line); line.starts_with(kByteOrderMark); SkipCSpace(line)) line.remove_prefix(kByteOrderMark.size());
  if (line.empty()) return std::nullopt;
  DayTraffic day;
  day.date = TakeCWord(line).substr(0, kMaxDateLength);
  if (const std::optional<double> downloaded = ReadByteCount(line)) {
    day.downloaded = *downloaded;
    day.uploaded = ReadByteCount(line).value_or(0);
  }
  return day;
}

// Zero bytes are what a crash leaves in blocks that were never written: they
// are no part of the text.
std::optional<DayTraffic> ParseLineSkippingZeros(std::string_view line) {
  if (line.find('\0') == std::string_view::npos) return ParseLine(line);
  std::string kept;
  kept.reserve(line.size());
  for (const char c : line) {
    if (c != '\0') kept += c;
  }
  return ParseLine(kept);
}

bool IsLineEndFiller(char c) { return c == '\r' || c == '\0'; }

// Takes the next line off `text`. A line ends at LF, the CRs (and zero bytes)
// just before it belong to that end; a CR that no LF follows ends a line too,
// as in files written with CR alone.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t lf = std::min(text.find('\n'), text.size());
  const std::string_view upToLf = text.substr(0, lf);
  const std::size_t cr = upToLf.find('\r');
  std::size_t next = std::min(lf + 1, text.size());
  if (cr != std::string_view::npos) {
    std::size_t after = cr;
    while (after < lf && IsLineEndFiller(text[after])) ++after;
    if (after < lf) next = after;  // a lone CR
  }
  const std::string_view line = upToLf.substr(0, std::min(cr, lf));
  text.remove_prefix(next);
  return line;
}

std::size_t CountLineFeeds(std::string_view text) {
  std::size_t count = 0;
  if (text.empty()) return count;
  for (const char* at = text.data(), *end = text.data() + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
    ++count;
  }
  return count;
}

}  // namespace

DayTable ParseDayLog(std::string_view text) {
  DayTable table;
  table.reserve(CountLineFeeds(text) + 1);
  while (!text.empty()) {
    if (std::optional<DayTraffic> day = ParseLineSkippingZeros(TakeLine(text))) table.push_back(std::move(*day));
  }
  return table;
}

}  // namespace flowtally::store
