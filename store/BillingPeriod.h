#pragma once

#include <optional>
#include <string_view>

#include "store/Clock.h"
#include "store/DayTraffic.h"

namespace flowtally::store {

// A billing month: from its start day up to the next period's start, which
// it does not include.
struct BillingPeriod {
  LocalDate start;
  LocalDate end;

  bool operator==(const BillingPeriod&) const = default;
};

// The period that holds `today`: it starts on `monthStartDay` (1..28, so every
// month has that day) of this month when today has reached that day, else of
// the previous month. With 1 the periods are the calendar months.
BillingPeriod PeriodOf(const LocalDate& today, int monthStartDay);

// Whether a date read from the log is one PeriodOf takes: a year in
// 1..9999, a month in 1..12 and a day in 1..31.
bool IsCalendarDate(const LocalDate& date);

// The period a record of the log dated `date` ("year-month-day", leading
// zeros not needed) belongs to; none when the text holds fewer than three
// numbers or they are no calendar date.
std::optional<BillingPeriod> PeriodOfDate(std::string_view date, int monthStartDay);

// The period's last day: the day before the next one starts.
LocalDate LastDayOf(const BillingPeriod& period);

// The bytes downloaded and uploaded on the table's days inside the period,
// which starts on its start day: the records PeriodOfDate puts in it.
double PeriodTotal(const DayTable& table, const BillingPeriod& period);

}  // namespace flowtally::store
