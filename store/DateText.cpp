#include "store/DateText.h"

#include <cctype>
#include <charconv>

namespace {

// One "%d" conversion: white space skipped, an optional sign, at least one
// digit. False when there is no number or it does not fit an int.
bool ReadInt(std::string_view& text, int& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool ReadHyphen(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

int ScanDate(std::string_view text, int& year, int& month, int& day) {
  if (!ReadInt(text, year)) return 0;
  if (!ReadHyphen(text) || !ReadInt(text, month)) return 1;
  if (!ReadHyphen(text) || !ReadInt(text, day)) return 2;
  return 3;
}
