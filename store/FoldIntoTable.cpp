#include <algorithm>

#include "store/DayLog.h"

namespace flowtally::store {

std::size_t FirstRecordOf(const DayTable& table, const std::string& date) {
  const auto first = std::find_if(table.begin(), table.end(), [&](const DayTraffic& day) { return day.date == date; });
  return static_cast<std::size_t>(first - table.begin());
}

std::size_t FoldIntoRecord(DayTable& table, std::size_t index, const std::string& today, double downloaded,
                           double uploaded) {
  if (index == table.size()) {
    table.push_back(DayTraffic{today, downloaded, uploaded});
  } else {
    table[index].downloaded += downloaded;
    table[index].uploaded += uploaded;
  }
  return index;
}

std::size_t FoldIntoTable(DayTable& table, const std::string& today, double downloaded, double uploaded) {
  return FoldIntoRecord(table, FirstRecordOf(table, today), today, downloaded, uploaded);
}

}  // namespace flowtally::store
