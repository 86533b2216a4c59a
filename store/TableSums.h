#pragma once

#include <optional>
#include <string>

#include "store/BillingPeriod.h"
#include "store/DayTraffic.h"

namespace flowtally::store {

// What the sums below are taken for: today's date text, whose first record
// the folds add to, and the billing period that holds it (none while the
// local date is unknown).
struct SumsFor {
  std::string today;
  std::optional<BillingPeriod> period;

  bool operator==(const SumsFor&) const = default;
};

// The sums of the daily table the tray tells: today's record and the
// billing period's total.
struct TableSums {
  SumsFor of;
  double todayDownloaded = 0;
  double todayUploaded = 0;
  double periodTotal = 0;

  // A fold of these bytes into the first record of `date` (appended when
  // there was none), as the table took it.
  void AddFold(const std::string& date, double downloaded, double uploaded);
};

// Today's figures from the table's first record of `sums.of.today`.
void SumToday(const DayTable& table, TableSums& sums);

// Both sums over the whole table: once for each reading of it.
TableSums SumTable(const DayTable& table, SumsFor of);

}  // namespace flowtally::store
