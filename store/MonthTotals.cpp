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

// The row of a calendar month, its totals still 0, made from its first day.
AccountRow CalendarMonthOf(const std::string& date) {
  AccountRow row{MonthLabel(date), 0, 0, {}};
  LocalDate first;
  ScanDate(date, first.year, first.month, first.day);
  first.day = 1;
  if (!row.label.empty() && IsCalendarDate(first)) row.period = PeriodOf(first, 1);
  return row;
}

// One row per key of `keyOf` in the order each key first occurs, made by
// `rowOf` from its first day, the totals the sums of all its days. One
// look-up per day, whatever the number of months.
template <typename Key, typename KeyOf, typename RowOf>
AccountRows SumByKey(const DayTable& days, KeyOf keyOf, RowOf rowOf) {
  AccountRows rows;
  std::unordered_map<Key, std::size_t> rowAt;
  for (const DayTraffic& day : days) {
    const auto [at, added] = rowAt.try_emplace(keyOf(day.date), rows.size());
    if (added) rows.push_back(rowOf(day.date));
    rows[at->second].downloaded += day.downloaded;
    rows[at->second].uploaded += day.uploaded;
  }
  return rows;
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
  // Calendar months merge by their label, as the statistics always did.
  if (monthStartDay == 1) return SumByKey<std::string>(days, MonthLabel, CalendarMonthOf);
  // Billing periods by their first day (20240315; 0 for the days that are no
  // calendar date), so that the label is made once per period.
  const auto firstDayOf = [monthStartDay](const std::string& date) {
    const std::optional<BillingPeriod> period = PeriodOfDate(date, monthStartDay);
    return period ? (period->start.year * 100 + period->start.month) * 100 + period->start.day : 0;
  };
  const auto rowOf = [monthStartDay](const std::string& date) {
    const std::optional<BillingPeriod> period = PeriodOfDate(date, monthStartDay);
    return period ? AccountRow{PeriodLabel(*period), 0, 0, period} : AccountRow{};
  };
  return SumByKey<int>(days, firstDayOf, rowOf);
}

}  // namespace flowtally::store
