#pragma once

#include <string>

#include "store/AccountRow.h"
#include "store/DayTraffic.h"

namespace flowtally::store {

// The month of a "year-month-day" date as "January 2010" ... "December 2010".
// The date is read like "%d-%d-%d" (leading zeros not needed, the day not
// used); a month outside 1..12, or a date without a readable year and month,
// gives an empty label.
std::string MonthLabel(const std::string& date);

// "2024-03-15 to 2024-04-14": the period's first and last day.
std::string PeriodLabel(const BillingPeriod& period);

// "2024-03", the year and month the period starts in: a month's key for
// scripts, which sorts as the months do.
std::string MonthKey(const BillingPeriod& period);

// One row per month, in the order in which each month first occurs in
// `days`: its totals are the sums of all its days, adjacent or not.
// With `monthStartDay` 1 the months are the calendar months, labelled by
// MonthLabel; days without a readable month share one row with an empty
// label. With another start day they are the billing periods that start on
// that day (PeriodOfDate), labelled by PeriodLabel; days that are no
// calendar date share one row with an empty label.
// Each row of calendar dates tells its period.
AccountRows MonthTotals(const DayTable& days, int monthStartDay = 1);

}  // namespace flowtally::store
