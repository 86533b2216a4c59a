#include "store/MonthTotals.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "store/DateText.h"

namespace flowtally::store {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The row a day belongs to, its totals still 0.
AccountRow CalendarMonthOf(const std::string& date) {
  AccountRow row{MonthLabel(date), 0, 0, {}};
  LocalDate first;
  ScanDate(date, first.year, first.month, first.day);
  first.day = 1;
  if (!row.label.empty() && IsCalendarDate(first)) row.period = PeriodOf(first, 1);
  return row;
}

AccountRow BillingPeriodOf(const std::string& date, int monthStartDay) {
  const std::optional<BillingPeriod> period = PeriodOfDate(date, monthStartDay);
  if (!period) return {};
  return {PeriodLabel(*period), 0, 0, period};
}

}  // namespace

std::string MonthLabel(const std::string& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (ScanDate(date, year, month, day) < 2 || month < 1 || month > 12) return {};
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " " +
         std::to_string(year);
}

std::string PeriodLabel(const BillingPeriod& period) {
  return FormatDate(period.start) + " to " + FormatDate(LastDayOf(period));
}

std::string MonthKey(const BillingPeriod& period) {
  char key[16];
  std::snprintf(key, sizeof key, "%04d-%02d", period.start.year, period.start.month);
  return key;
}

AccountRows MonthTotals(const DayTable& days, int monthStartDay) {
  AccountRows months;
  // Label to row: one look-up per day, whatever the number of months.
  std::unordered_map<std::string, std::size_t> rowOf;
  for (const DayTraffic& day : days) {
    AccountRow month = monthStartDay == 1 ? CalendarMonthOf(day.date) : BillingPeriodOf(day.date, monthStartDay);
    const auto [row, added] = rowOf.try_emplace(month.label, months.size());
    if (added) months.push_back(std::move(month));
    months[row->second].downloaded += day.downloaded;
    months[row->second].uploaded += day.uploaded;
  }
  return months;
}

}  // namespace flowtally::store
