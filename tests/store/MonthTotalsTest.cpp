#include <gtest/gtest.h>

#include "store/MonthTotals.h"

using namespace flowtally::store;

namespace {

TEST(MonthLabelTest, ReadsYearAndMonthLikeScanf) {
  const std::pair<const char*, const char*> cases[] = {
      {"2010-05-07", "May 2010"},
      {"2011-1-9", "January 2011"},  // leading zeros are not needed
      {"2024-12-31", "December 2024"},
      {"2010-01-05", "January 2010"},
      {"2010-13-01", "" },
      {"2010-00-01", ""},
      {"2010-05", "May 2010"},       // the day is not used
      {"  2010- 7-01", "July 2010"},  // white space before a number is skipped
      {"0-00-00", ""},              // the date of an unknown local time
      {"2010", ""},
      {"2010/05/07", ""},
      {"garbage", ""},
      {"", ""},
      {"99999999999-05-01", ""},  // a year that fits no int is unreadable
  };
  for (const auto& [date, label] : cases) {
    EXPECT_EQ(MonthLabel(date), label) << "date \"" << date << "\"";
  }
}

// The month rows as text, to compare whole tables at once.
std::vector<std::string> Rows(const AccountRows& table) {
  std::vector<std::string> rows;
  for (const AccountRow& row : table) {
    rows.push_back(row.label + " " + std::to_string(static_cast<long long>(row.downloaded)) + " " +
                   std::to_string(static_cast<long long>(row.uploaded)));
  }
  return rows;
}

// What a row says of its month: the key, the first and the last day.
std::string MonthOf(const AccountRow& row) {
  if (!row.period) return " -";
  return MonthKey(*row.period) + " " + FormatDate(row.period->start) + " " + FormatDate(LastDayOf(*row.period));
}

TEST(MonthTotalsTest, MergesDaysOfAMonthWhereverTheyStand) {
  const DayTable days = {{"2010-01-05", 100, 1}, {"2010-02-01", 20, 2}, {"2010-01-20", 3, 30}};
  EXPECT_EQ(Rows(MonthTotals(days)),
            (std::vector<std::string>{"January 2010 103 31", "February 2010 20 2"}));
}

TEST(MonthTotalsTest, SameMonthOfTwoYearsStaysApartInOrderOfFirstOccurrence) {
  const DayTable days = {{"2011-01-02", 5, 6}, {"2010-01-01", 1, 2}, {"2011-1-30", 7, 8}};
  EXPECT_EQ(Rows(MonthTotals(days)),
            (std::vector<std::string>{"January 2011 12 14", "January 2010 1 2"}));
}

TEST(MonthTotalsTest, UnreadableMonthsShareOneEmptyRow) {
  const DayTable days = {
      {"2010-13-01", 1, 10}, {"2010-03-03", 5, 5}, {"garbage", 2, 20}, {"", 4, 40}};
  EXPECT_EQ(Rows(MonthTotals(days)),
            (std::vector<std::string>{" 7 70", "March 2010 5 5"}));
}

TEST(MonthTotalsTest, SumsKeepEveryByte) {
  // 20 GB and one byte more: a float sum would drop the byte.
  const DayTable days = {{"2024-03-04", 21474836480.0, 0}, {"2024-03-05", 1, 0}};
  const AccountRows months = MonthTotals(days);
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0].downloaded, 21474836481.0);
}

TEST(MonthTotalsTest, EmptyTableGivesNoRows) {
  EXPECT_TRUE(MonthTotals({}).empty());
  EXPECT_TRUE(MonthTotals({}, 15).empty());
}

TEST(MonthTotalsTest, CalendarMonthsTellTheirKeyAndDays) {
  const DayTable days = {{"2024-02-10", 1, 0}, {"2023-12-31", 2, 0}, {"2024-3", 3, 0},
                         {"0-05-01", 4, 0},    {"garbage", 5, 0}};
  const AccountRows months = MonthTotals(days);
  ASSERT_EQ(months.size(), 5u);
  EXPECT_EQ(MonthOf(months[0]), "2024-02 2024-02-01 2024-02-29");  // a leap year's February
  EXPECT_EQ(MonthOf(months[1]), "2023-12 2023-12-01 2023-12-31");
  EXPECT_EQ(MonthOf(months[2]), "2024-03 2024-03-01 2024-03-31");  // a day is not needed
  EXPECT_EQ(months[3].label, "May 0");
  EXPECT_EQ(MonthOf(months[3]), " -") << "year 0 is no calendar year";
  EXPECT_EQ(MonthOf(months[4]), " -");
}

// The billing periods of a start day, across the ends of months and years,
// each labelled by its first and last day; the rows come in the order each
// period first occurs.
TEST(MonthTotalsTest, BillingPeriodsOfAStartDay) {
  struct PeriodCase {
    int startDay;
    DayTable days;
    std::vector<std::string> rows;
    std::vector<std::string> months;
  };
  const PeriodCase cases[] = {
      {15,
       {{"2024-12-14", 1, 10}, {"2024-12-15", 2, 20}, {"2025-01-14", 4, 40}, {"2025-1-15", 8, 80},
        {"2024-12-31", 16, 160}},
       {"2024-11-15 to 2024-12-14 1 10", "2024-12-15 to 2025-01-14 22 220", "2025-01-15 to 2025-02-14 8 80"},
       {"2024-11 2024-11-15 2024-12-14", "2024-12 2024-12-15 2025-01-14", "2025-01 2025-01-15 2025-02-14"}},
      {28,
       {{"2024-02-27", 1, 0}, {"2024-02-28", 2, 0}, {"2024-02-29", 4, 0}, {"2024-03-27", 8, 0}, {"2024-03-28", 16, 0}},
       {"2024-01-28 to 2024-02-27 1 0", "2024-02-28 to 2024-03-27 14 0", "2024-03-28 to 2024-04-27 16 0"},
       {"2024-01 2024-01-28 2024-02-27", "2024-02 2024-02-28 2024-03-27", "2024-03 2024-03-28 2024-04-27"}},
      {2,
       {{"2025-01-01", 1, 0}, {"2024-12-02", 2, 0}},
       {"2024-12-02 to 2025-01-01 3 0"},
       {"2024-12 2024-12-02 2025-01-01"}},
      // Dates that are no calendar dates share one row without a label.
      {15,
       {{"2024-13-20", 1, 0}, {"2024-03", 2, 0}, {"2024-03-20", 4, 0}, {"garbage", 8, 0}, {"0-00-00", 16, 0}},
       {" 27 0", "2024-03-15 to 2024-04-14 4 0"},
       {" -", "2024-03 2024-03-15 2024-04-14"}},
  };
  for (const PeriodCase& row : cases) {
    SCOPED_TRACE(row.startDay);
    const AccountRows periods = MonthTotals(row.days, row.startDay);
    EXPECT_EQ(Rows(periods), row.rows);
    std::vector<std::string> months;
    for (const AccountRow& period : periods) months.push_back(MonthOf(period));
    EXPECT_EQ(months, row.months);
  }
}

}  // namespace
