#pragma once

#include <string>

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
// the previous month.
BillingPeriod PeriodOf(const LocalDate& today, int monthStartDay);

// Whether the day of a record's date is inside the period. A date without a
// readable year, month and day belongs to no period.
bool InPeriod(const std::string& date, const BillingPeriod& period);

// The bytes downloaded and uploaded on the table's days inside the period.
double PeriodTotal(const DayTable& table, const BillingPeriod& period);

}  // namespace flowtally::store
