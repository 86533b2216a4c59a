#include "store/BillingPeriod.h"

#include <algorithm>

#include "store/DateText.h"

namespace flowtally::store {

namespace {

LocalDate MonthsLater(int year, int month, int day, int months) {
  const int index = year * 12 + (month - 1) + months;
  return {index / 12, index % 12 + 1, day};
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

BillingPeriod PeriodOf(const LocalDate& today, int monthStartDay) {
  const int startDay = std::clamp(monthStartDay, 1, 28);
  const int monthsBack = today.day >= startDay ? 0 : 1;
  const LocalDate start = MonthsLater(today.year, today.month, startDay, -monthsBack);
  return {start, MonthsLater(start.year, start.month, startDay, 1)};
}

bool IsCalendarDate(const LocalDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= 31;
}

std::optional<BillingPeriod> PeriodOfDate(std::string_view date, int monthStartDay) {
  LocalDate day;
  if (ScanDate(date, day.year, day.month, day.day) < 3 || !IsCalendarDate(day)) return std::nullopt;
  return PeriodOf(day, monthStartDay);
}

LocalDate LastDayOf(const BillingPeriod& period) {
  const LocalDate& next = period.end;
  if (next.day > 1) return {next.year, next.month, next.day - 1};
  const LocalDate previousMonth = MonthsLater(next.year, next.month, 1, -1);
  return {previousMonth.year, previousMonth.month, DaysInMonth(previousMonth.year, previousMonth.month)};
}

double PeriodTotal(const DayTable& table, const BillingPeriod& period) {
  double total = 0;
  for (const DayTraffic& record : table) {
    if (PeriodOfDate(record.date, period.start.day) == period) total += record.downloaded + record.uploaded;
  }
  return total;
}

}  // namespace flowtally::store
