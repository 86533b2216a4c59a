#include "store/AccountRow.h"

namespace flowtally::store {

AccountRows DayRows(const DayTable& days) {
  AccountRows rows;
  rows.reserve(days.size());
  for (const DayTraffic& day : days) rows.push_back({day.date, day.downloaded, day.uploaded, {}});
  return rows;
}

AccountRow TotalRow(const AccountRows& rows) {
  AccountRow total{"Total", 0, 0, {}};
  for (const AccountRow& row : rows) {
    total.downloaded += row.downloaded;
    total.uploaded += row.uploaded;
  }
  return total;
}

}  // namespace flowtally::store
