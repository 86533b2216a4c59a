#include "store/MonthTotals.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "store/DateText.h"

namespace flowtally::store {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string MonthLabel(const std::string& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (ScanDate(date, year, month, day) < 2 || month < 1 || month > 12) return {};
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

}  // namespace flowtally::store
