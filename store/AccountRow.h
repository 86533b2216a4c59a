#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/BillingPeriod.h"
#include "store/DayTraffic.h"

namespace flowtally::store {

// One row of a view of the daily account: a day, a calendar month or a
// billing period, with its totals in bytes.
struct AccountRow {
  std::string label;  // the day's date, "March 2024", or "2024-03-15 to 2024-04-14"
  double downloaded = 0;
  double uploaded = 0;
  // Months only: the days the row sums; none for a row of dates that are
  // no calendar dates.
  std::optional<BillingPeriod> period;
};
using AccountRows = std::vector<AccountRow>;
// Rows that the list, the chart and Export of one view share unchanged.
using SharedRows = std::shared_ptr<const AccountRows>;

// One row per record of the log, in table order, labelled by its date.
AccountRows DayRows(const DayTable& days);

// "Total": the sums of all rows.
AccountRow TotalRow(const AccountRows& rows);

}  // namespace flowtally::store
