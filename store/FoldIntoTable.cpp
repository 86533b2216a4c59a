#include <algorithm>

#include "store/DayLog.h"

void FoldIntoTable(DayTable& table, const std::string& today, double downloaded, double uploaded) {
  const auto first = std::find_if(table.begin(), table.end(), [&](const DayTraffic& day) { return day.date == today; });
  if (first == table.end()) {
    table.push_back(DayTraffic{today, downloaded, uploaded});
    return;
  }
  first->downloaded += downloaded;
  first->uploaded += uploaded;
}
