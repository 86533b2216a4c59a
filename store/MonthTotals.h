#pragma once

#include <string>

#include "store/DayTraffic.h"

namespace flowtally::store {

// The month of a "year-month-day" date as "January 2010" ... "December 2010".
// The date is read like "%d-%d-%d" (leading zeros not needed, the day not
// used); a month outside 1..12, or a date without a readable year and month,
// gives an empty label.
std::string MonthLabel(const std::string& date);

// One record per month label, in the order in which each label first occurs
// in `days`: its date is the label, its totals the sums of all days with that
// label, adjacent or not. Days without a readable month share one record with
// an empty label.
DayTable MonthTotals(const DayTable& days);

}  // namespace flowtally::store
