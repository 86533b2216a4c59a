#include <charconv>
#include <optional>

#include "store/DayLog.h"
#include "store/ReadFile.h"

namespace {

// White space as the C locale classifies it; CR is white space anywhere.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void SkipSpace(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
}

std::string_view ReadWord(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && !IsSpace(text[length])) ++length;
  const std::string_view word = text.substr(0, length);
  text.remove_prefix(length);
  return word;
}

// A number as "%f" scans it, after optional white space: an optional sign,
// digits with an optional fraction and an exponent of any width. from_chars
// reads it without regard to the global locale's decimal point.
std::optional<double> ReadNumber(std::string_view& text) {
  SkipSpace(text);
  std::size_t signLength = 0;
  if (!text.empty() && text.front() == '+') signLength = 1;
  const std::string_view rest = text.substr(signLength);
  if (signLength && !rest.empty() && rest.front() == '-') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// "date downloaded uploaded"; empty for a line without a date. Numbers that
// are missing or bad are 0, and reading stops at the first bad one.
std::optional<DayTraffic> ParseLine(std::string_view line) {
  // Like a C string, the line ends at a zero byte.
  line = line.substr(0, line.find('\0'));
  SkipSpace(line);
  if (line.empty()) return std::nullopt;
  DayTraffic day;
  day.date = ReadWord(line).substr(0, kMaxDateLength);
  if (const std::optional<double> downloaded = ReadNumber(line)) {
    day.downloaded = *downloaded;
    day.uploaded = ReadNumber(line).value_or(0);
  }
  return day;
}

}  // namespace

DayTable ParseDayLog(std::string_view text) {
  DayTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::optional<DayTraffic> day = ParseLine(line)) table.push_back(std::move(*day));
  }
  return table;
}

void LoadDayTable(const std::filesystem::path& file, DayTable& table) {
  const std::optional<std::string> text = ReadFileContents(file);
  if (!text) return;
  DayTable records = ParseDayLog(*text);
  table.insert(table.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
}
