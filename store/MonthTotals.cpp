#include "store/MonthTotals.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <unordered_map>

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

bool ReadYearAndMonth(std::string_view text, int& year, int& month) {
  if (!ReadInt(text, year)) return false;
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return ReadInt(text, month);
}

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string MonthLabel(const std::string& date) {
  int year = 0;
  int month = 0;
  if (!ReadYearAndMonth(date, year, month) || month < 1 || month > 12) return {};
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " " +
         std::to_string(year);
}

DayTable MonthTotals(const DayTable& days) {
  DayTable months;
  // Label to row: one look-up per day, whatever the number of months.
  std::unordered_map<std::string, std::size_t> rowOf;
  for (const DayTraffic& day : days) {
    std::string label = MonthLabel(day.date);
    const auto [row, added] = rowOf.try_emplace(label, months.size());
    if (added) {
      months.push_back({std::move(label), day.downloaded, day.uploaded});
    } else {
      months[row->second].downloaded += day.downloaded;
      months[row->second].uploaded += day.uploaded;
    }
  }
  return months;
}
