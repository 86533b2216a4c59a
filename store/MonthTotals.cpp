#include "store/MonthTotals.h"

#include <algorithm>
#include <array>

#include "store/DateText.h"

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
  for (const DayTraffic& day : days) {
    std::string label = MonthLabel(day.date);
    auto month = std::find_if(months.begin(), months.end(),
                              [&](const DayTraffic& entry) { return entry.date == label; });
    if (month == months.end()) {
      months.push_back({std::move(label), day.downloaded, day.uploaded});
    } else {
      month->downloaded += day.downloaded;
      month->uploaded += day.uploaded;
    }
  }
  return months;
}
