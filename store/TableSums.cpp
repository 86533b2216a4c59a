#include "store/TableSums.h"

#include "store/DayLog.h"

namespace flowtally::store {

void TableSums::AddFold(const std::string& date, double downloaded, double uploaded) {
  if (date == of.today) {
    todayDownloaded += downloaded;
    todayUploaded += uploaded;
  }
  if (of.period && PeriodOfDate(date, of.period->start.day) == of.period) periodTotal += downloaded + uploaded;
}

void SumToday(const DayTable& table, TableSums& sums) {
  const std::size_t record = FirstRecordOf(table, sums.of.today);
  sums.todayDownloaded = record == table.size() ? 0 : table[record].downloaded;
  sums.todayUploaded = record == table.size() ? 0 : table[record].uploaded;
}

TableSums SumTable(const DayTable& table, SumsFor of) {
  TableSums sums{std::move(of)};
  SumToday(table, sums);
  if (sums.of.period) sums.periodTotal = PeriodTotal(table, *sums.of.period);
  return sums;
}

}  // namespace flowtally::store
