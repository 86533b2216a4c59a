#include <charconv>

#include "store/DayLog.h"

std::string FormatLogNumber(double value) {
  // to_chars writes %.6g as the C locale does, whatever the global locale.
  char text[64];
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
  std::string number(text, end);
  // The log's exponent has a sign and at least three digits: 1e+06 becomes 1e+006.
  const std::size_t e = number.find('e');
  if (e == std::string::npos) return number;
  const std::size_t digits = e + 2;  // past the sign, which %g always writes
  if (number.size() - digits < 3) number.insert(digits, 3 - (number.size() - digits), '0');
  return number;
}

void AppendDayLines(const DayTable& table, std::size_t first, std::string& text) {
  for (std::size_t index = first; index < table.size(); ++index) {
    const DayTraffic& day = table[index];
    text += day.date;
    text += ' ';
    text += FormatLogNumber(day.downloaded);
    text += ' ';
    text += FormatLogNumber(day.uploaded);
    text += "\r\r\n";
  }
}

std::string SerializeDayTable(const DayTable& table) {
  std::string text;
  AppendDayLines(table, 0, text);
  return text;
}
