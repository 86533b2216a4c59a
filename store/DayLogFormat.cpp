#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "store/DayLog.h"

namespace flowtally::store {

namespace {

// Room for any number of the log: "-1.79769e+308" and its like.
constexpr std::size_t kNumberRoom = 32;

// %.6g of a whole number of bytes, as printf rounds it (half to even on an
// exact tie), without the general conversion: the log is mostly such numbers.
char* WriteWholeNumber(char* out, uint64_t number) {
  constexpr uint64_t kSixDigits = 1000000;
  if (number < kSixDigits) return std::to_chars(out, out + kNumberRoom, number).ptr;
  int exponent = 5;
  uint64_t scale = 1;
  while (number / scale >= kSixDigits) {
    scale *= 10;
    ++exponent;
  }
  uint64_t digits = number / scale;
  const uint64_t rest = number % scale;
  if (rest > scale / 2 || (rest == scale / 2 && (digits & 1) != 0)) ++digits;
  if (digits == kSixDigits) {
    digits /= 10;
    ++exponent;
  }
  while (digits % 10 == 0) digits /= 10;
  char mantissa[8];
  char* mantissaEnd = std::to_chars(mantissa, mantissa + sizeof mantissa, digits).ptr;
  *out++ = mantissa[0];
  if (mantissaEnd - mantissa > 1) {
    *out++ = '.';
    out = std::copy(mantissa + 1, mantissaEnd, out);
  }
  *out++ = 'e';
  *out++ = '+';
  *out++ = static_cast<char>('0' + exponent / 100);
  *out++ = static_cast<char>('0' + exponent / 10 % 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return out;
}

// %.6g in the C locale with a signed exponent of at least three digits.
char* WriteLogNumber(char* out, double value) {
  if (!std::signbit(value) && value < 9007199254740992.0 && value == std::floor(value)) {
    return WriteWholeNumber(out, static_cast<uint64_t>(value));
  }
  // to_chars writes %.6g as the C locale does, whatever the global locale.
  char* end = std::to_chars(out, out + kNumberRoom, value, std::chars_format::general, 6).ptr;
  char* e = std::find(out, end, 'e');
  if (e == end) return end;
  char* digits = e + 2;  // past the sign, which %g always writes
  const std::ptrdiff_t missing = 3 - (end - digits);
  if (missing <= 0) return end;
  std::memmove(digits + missing, digits, static_cast<std::size_t>(end - digits));
  std::fill(digits, digits + missing, '0');
  return end + missing;
}

}  // namespace

std::string FormatLogNumber(double value) {
  char text[kNumberRoom];
  return std::string(text, WriteLogNumber(text, value));
}

void AppendDayLine(const DayTraffic& day, std::string& text) {
  std::array<char, 2 * (kNumberRoom + 1) + 3> numbers;
  char* end = numbers.data();
  *end++ = ' ';
  end = WriteLogNumber(end, day.downloaded);
  *end++ = ' ';
  end = WriteLogNumber(end, day.uploaded);
  end = std::copy_n("\r\r\n", 3, end);
  text += day.date;
  text.append(numbers.data(), static_cast<std::size_t>(end - numbers.data()));
}

void AppendDayLines(const DayTable& table, std::size_t first, std::string& text) {
  for (std::size_t index = first; index < table.size(); ++index) AppendDayLine(table[index], text);
}

std::size_t SkipLinesAsRendered(const DayTable& table, std::size_t& index, std::string_view text, std::size_t& offset) {
  std::string line;
  for (; index < table.size(); ++index) {
    line.clear();
    AppendDayLine(table[index], line);
    const std::string_view held = text.substr(offset, line.size());
    if (held != line) return static_cast<std::size_t>(std::mismatch(held.begin(), held.end(), line.begin()).first - held.begin());
    offset += line.size();
  }
  return 0;
}

std::string SerializeDayTable(const DayTable& table) {
  std::string text;
  // A line of the meter's own is about 40 bytes: room made once, as a rule.
  text.reserve(table.size() * 40);
  AppendDayLines(table, 0, text);
  return text;
}

}  // namespace flowtally::store
