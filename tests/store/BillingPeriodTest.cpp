#include <gtest/gtest.h>

#include "store/BillingPeriod.h"

using namespace flowtally::store;

namespace {

struct PeriodCase {
  const char* name;
  LocalDate today;
  int startDay;
  LocalDate start;
  LocalDate end;
};

TEST(BillingPeriodTest, PeriodOfToday) {
  const PeriodCase cases[] = {
      {"start day 1, first day", {2024, 3, 1}, 1, {2024, 3, 1}, {2024, 4, 1}},
      {"start day 1, last day of a 31-day month", {2024, 3, 31}, 1, {2024, 3, 1}, {2024, 4, 1}},
      {"start day 1, 30-day month", {2024, 4, 30}, 1, {2024, 4, 1}, {2024, 5, 1}},
      {"start day 1, 29-day February", {2024, 2, 29}, 1, {2024, 2, 1}, {2024, 3, 1}},
      {"start day 1, 28-day February", {2023, 2, 28}, 1, {2023, 2, 1}, {2023, 3, 1}},
      {"start day 28, on the day", {2024, 3, 28}, 28, {2024, 3, 28}, {2024, 4, 28}},
      {"start day 28, the day before", {2024, 3, 27}, 28, {2024, 2, 28}, {2024, 3, 28}},
      {"start day 28, end of a 31-day month", {2024, 3, 31}, 28, {2024, 3, 28}, {2024, 4, 28}},
      {"start day 28, 29-day February", {2024, 2, 29}, 28, {2024, 2, 28}, {2024, 3, 28}},
      {"start day 28, the day after a 28-day February", {2023, 3, 1}, 28, {2023, 2, 28}, {2023, 3, 28}},
      {"start day 15, year end", {2024, 12, 31}, 15, {2024, 12, 15}, {2025, 1, 15}},
      {"start day 15, new year before the day", {2025, 1, 14}, 15, {2024, 12, 15}, {2025, 1, 15}},
      {"start day 1, new year's day", {2025, 1, 1}, 1, {2025, 1, 1}, {2025, 2, 1}},
      {"start day 28, new year's day", {2025, 1, 1}, 28, {2024, 12, 28}, {2025, 1, 28}},
  };
  for (const PeriodCase& row : cases) {
    SCOPED_TRACE(row.name);
    const BillingPeriod period = PeriodOf(row.today, row.startDay);
    EXPECT_EQ(period.start, row.start);
    EXPECT_EQ(period.end, row.end);
  }
}

TEST(BillingPeriodTest, LastDayIsTheDayBeforeTheNextPeriod) {
  const PeriodCase cases[] = {
      {"start day 1, a leap year's February", {2024, 2, 10}, 1, {2024, 2, 1}, {2024, 2, 29}},
      {"start day 1, February", {2023, 2, 10}, 1, {2023, 2, 1}, {2023, 2, 28}},
      {"start day 1, a century without a leap day", {2100, 2, 10}, 1, {2100, 2, 1}, {2100, 2, 28}},
      {"start day 1, a fourth century with one", {2000, 2, 10}, 1, {2000, 2, 1}, {2000, 2, 29}},
      {"start day 1, December", {2024, 12, 31}, 1, {2024, 12, 1}, {2024, 12, 31}},
      {"start day 1, a 30-day month", {2024, 4, 1}, 1, {2024, 4, 1}, {2024, 4, 30}},
      {"start day 15, over the year end", {2025, 1, 3}, 15, {2024, 12, 15}, {2025, 1, 14}},
      {"start day 28, over February", {2024, 2, 28}, 28, {2024, 2, 28}, {2024, 3, 27}},
  };
  for (const PeriodCase& row : cases) {
    SCOPED_TRACE(row.name);
    const BillingPeriod period = PeriodOf(row.today, row.startDay);
    EXPECT_EQ(period.start, row.start);
    EXPECT_EQ(LastDayOf(period), row.end);
  }
}

TEST(BillingPeriodTest, OnlyCalendarDatesHaveAPeriod) {
  EXPECT_EQ(PeriodOfDate("2024-03-05", 15), (BillingPeriod{{2024, 2, 15}, {2024, 3, 15}}));
  EXPECT_EQ(PeriodOfDate("2024-3-5", 1), PeriodOf({2024, 3, 5}, 1));
  EXPECT_EQ(PeriodOfDate("9999-12-31", 28), PeriodOf({9999, 12, 31}, 28));
  EXPECT_EQ(PeriodOfDate("0001-01-01", 1), PeriodOf({1, 1, 1}, 1));
  for (const char* date : {"2024-03", "2024-13-01", "2024-00-10", "2024-03-00", "2024-03-32", "0-00-00",
                           "0-05-05", "10000-01-01", "-5-01-01", "2147483647-12-31", "garbage", ""}) {
    EXPECT_EQ(PeriodOfDate(date, 15), std::nullopt) << date;
  }
}

TEST(BillingPeriodTest, TotalCountsTheDaysInsideThePeriodOnly) {
  const DayTable table = {
      {"2024-02-27", 1, 2},          // before
      {"2024-02-28", 10, 20},        // first day
      {"2024-3-5", 100, 200},        // without leading zeros
      {"2024-03-27", 1000, 2000},    // last day
      {"2024-03-28", 10000, 20000},  // the next period's first day
      {"2024-03-05", 100000, 0},     // a second record of a date, out of order
      {"2024-03", 1e9, 1e9},         // no day: belongs to no period
      {"garbage", 1e9, 1e9},
      {"", 1e9, 1e9},
  };
  EXPECT_EQ(PeriodTotal(table, PeriodOf({2024, 3, 10}, 28)), 10 + 20 + 100 + 200 + 1000 + 2000 + 100000);
  EXPECT_EQ(PeriodTotal(table, PeriodOf({2024, 3, 28}, 28)), 10000 + 20000);
  EXPECT_EQ(PeriodTotal({}, PeriodOf({2024, 3, 28}, 28)), 0);
  // Month 13 sorts between 2024-12-15 and 2025-01-15, but is no date of that period.
  EXPECT_EQ(PeriodTotal({{"2024-13-01", 1e9, 1e9}, {"2024-12-20", 5, 0}}, PeriodOf({2024, 12, 20}, 15)), 5);
}

}  // namespace
