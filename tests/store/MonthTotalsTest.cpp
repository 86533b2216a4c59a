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
std::vector<std::string> Rows(const DayTable& table) {
  std::vector<std::string> rows;
  for (const DayTraffic& row : table) {
    rows.push_back(row.date + " " + std::to_string(static_cast<long long>(row.downloaded)) + " " +
                   std::to_string(static_cast<long long>(row.uploaded)));
  }
  return rows;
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
  const DayTable months = MonthTotals(days);
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0].downloaded, 21474836481.0);
}

TEST(MonthTotalsTest, EmptyTableGivesNoRows) { EXPECT_TRUE(MonthTotals({}).empty()); }

}  // namespace
