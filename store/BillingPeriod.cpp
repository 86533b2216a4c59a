#include "store/BillingPeriod.h"

#include <algorithm>

#include "store/DateText.h"

namespace flowtally::store {

namespace {

LocalDate MonthsLater(int year, int month, int day, int months) {
  const int index = year * 12 + (month - 1) + months;
  return {index / 12, index % 12 + 1, day};
}

}  // namespace

BillingPeriod PeriodOf(const LocalDate& today, int monthStartDay) {
  const int startDay = std::clamp(monthStartDay, 1, 28);
  const int monthsBack = today.day >= startDay ? 0 : 1;
  const LocalDate start = MonthsLater(today.year, today.month, startDay, -monthsBack);
  return {start, MonthsLater(start.year, start.month, startDay, 1)};
}

bool InPeriod(const std::string& date, const BillingPeriod& period) {
  LocalDate day;
  return ScanDate(date, day.year, day.month, day.day) == 3 && day >= period.start && day < period.end;
}

double PeriodTotal(const DayTable& table, const BillingPeriod& period) {
  double total = 0;
  for (const DayTraffic& record : table) {
    if (InPeriod(record.date, period)) total += record.downloaded + record.uploaded;
  }
  return total;
}

}  // namespace flowtally::store
