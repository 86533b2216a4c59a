#include <vector>

#include <gtest/gtest.h>

#include "meter/Sampling.h"
#include "meter/UsageWatch.h"
#include "store/MonthTotals.h"
#include "store/TableSums.h"
#include "support/SimulatedClock.h"

using namespace flowtally::store;
using namespace flowtally::meter;

namespace {

// A running meter's figures: a clock on 2024-03-20, a table with days of
// this and the last period (the 15th starts a period), unsaved totals.
struct UsageWatchTest : ::testing::Test {
  SimulatedClock clock{StartOfDay(2024, 3, 20) + 3600};
  std::vector<LimitAlert> announced;
  UsageWatch watch{clock, [this](const LimitAlert& alert) { announced.push_back(alert); }};
  MeterState state;
  DayTable table = {
      {"2024-03-14", 5000, 5000},  // the last period
      {"2024-03-15", 100, 10},
      {"2024-03-20", 300, 30},
      {"2024-03-20", 7, 7},  // a second record of today: folds never reach it
  };

  void SetUp() override {
    ClearMeterState(state);
    watch.SetSettings({15, 1000, 90, false, {}});
  }
  void Unsaved(double down, double up) {
    state.m_unsavedDownload = down;
    state.m_unsavedUpload = up;
  }
};

TEST_F(UsageWatchTest, RatesTodayAndThePeriod) {
  state.m_downloadHistory[g_historyLength - 1] = 144;
  state.m_uploadHistory[g_historyLength - 1] = 12;
  Unsaved(50, 5);
  const TrafficSummary summary = watch.Tick(state, table);
  EXPECT_EQ(summary.downloadRate, 144);
  EXPECT_EQ(summary.uploadRate, 12);
  EXPECT_EQ(summary.todayDownloaded, 350);
  EXPECT_EQ(summary.todayUploaded, 35);
  EXPECT_EQ(summary.limitBytes, 1000u);
  EXPECT_EQ(summary.periodTotal, 100 + 10 + 300 + 30 + 7 + 7 + 50 + 5);
  EXPECT_TRUE(announced.empty());
}

TEST_F(UsageWatchTest, TheFiguresAndAlertsAreInTheSettingsUnits) {
  const Units units{RateUnit::Bytes, UnitBase::Decimal};
  watch.SetSettings({15, 1000, 90, false, units});
  EXPECT_EQ(watch.Tick(state, table).units, units);
  Unsaved(600, 0);
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].body, "This month's traffic has reached its limit: 1.05 kB of 1.00 kB since 2024-03-15.");
}

// The tooltip's "this month" is the Statistics' row of the period that holds
// today, for the calendar months and for billing days, over a year's end.
TEST(UsageWatchPeriodTest, ThisMonthIsTheMonthsRowOfToday) {
  DayTable table;
  for (int day = 1; day <= 31; ++day) {
    table.push_back({FormatDate({2024, 12, day}), day * 1000.0, day * 1.0});
    table.push_back({FormatDate({2025, 1, day}), day * 100000.0, 7});
  }
  for (const int startDay : {1, 15, 28}) {
    for (const int today : {1, 14, 15, 27, 28, 31}) {
      SCOPED_TRACE(std::to_string(startDay) + ", January " + std::to_string(today));
      SimulatedClock clock{StartOfDay(2025, 1, today) + 60};
      UsageWatch watch{clock, [](const LimitAlert&) {}};
      watch.SetSettings({startDay, 1u << 30, 90, false, {}});
      MeterState state;
      ClearMeterState(state);
      const double periodTotal = watch.Tick(state, table).periodTotal;
      const BillingPeriod period = PeriodOf({2025, 1, today}, startDay);
      int rows = 0;
      for (const AccountRow& row : MonthTotals(table, startDay)) {
        if (row.period != period) continue;
        EXPECT_EQ(periodTotal, row.downloaded + row.uploaded);
        ++rows;
      }
      EXPECT_EQ(rows, 1);
    }
  }
}

TEST_F(UsageWatchTest, NoLimitNoPeriodFigures) {
  watch.SetSettings({15, 0, 90, false, {}});
  Unsaved(1e12, 1e12);
  const TrafficSummary summary = watch.Tick(state, table);
  EXPECT_EQ(summary.limitBytes, 0u);
  EXPECT_EQ(summary.periodTotal, 0);
  EXPECT_TRUE(announced.empty());
}

// The sums follow the folds; only a table read again is summed again, and
// the date's change looks up today's record.
TEST_F(UsageWatchTest, FoldsAreAddedAndOnlyATableReadAgainIsSummedAgain) {
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 454);
  table[2].downloaded += 600;
  watch.Folded("2024-03-20", 600, 0);
  table.push_back({"2024-03-16", 0, 40});  // the clock set back, a day with no record
  watch.Folded("2024-03-16", 0, 40);
  table[0].downloaded += 1;
  watch.Folded("2024-03-14", 1, 0);  // the last period's day takes nothing from this one
  TrafficSummary summary = watch.Tick(state, table);
  EXPECT_EQ(summary.todayDownloaded, 900);
  EXPECT_EQ(summary.periodTotal, 454 + 600 + 40);

  table[1].downloaded = 5000;  // a change no fold made: only a reading sees it
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 1094);
  watch.TableRead(SumTable(table, watch.SumsWanted()));
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 1094 - 100 + 5000);

  // Midnight: the 21st has no record yet; the period goes on.
  clock.now = StartOfDay(2024, 3, 21);
  summary = watch.Tick(state, table);
  EXPECT_EQ(summary.todayDownloaded, 0);
  EXPECT_EQ(summary.periodTotal, 5994);
  // The clock set back to a day that has one.
  clock.now = StartOfDay(2024, 3, 16);
  EXPECT_EQ(watch.Tick(state, table).todayUploaded, 40);
}

TEST_F(UsageWatchTest, AlertsAsTheUnsavedTotalsGrowAndAgainInTheNextPeriod) {
  // The period holds 454 bytes.
  Unsaved(400, 45);
  watch.Tick(state, table);
  EXPECT_TRUE(announced.empty());
  Unsaved(400, 46);  // 900: 90 %
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].level, LimitLevel::Warning);
  watch.Tick(state, table);
  EXPECT_EQ(announced.size(), 1u);
  Unsaved(500, 46);
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].level, LimitLevel::Reached);
  EXPECT_EQ(announced[1].body,
            "This month's traffic has reached its limit: 1000 bytes of 1000 bytes since 2024-03-15.");

  // The next period starts on April 15th with nothing in it yet.
  clock.now = StartOfDay(2024, 4, 15);
  Unsaved(950, 0);
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[2].level, LimitLevel::Warning);
}

// The user moves the start day from the 15th to the 1st on the 20th: the
// period now began on the 1st, earlier than the one that warned.
TEST_F(UsageWatchTest, AnotherStartDayStartsTheAlertsOver) {
  Unsaved(500, 0);  // 954 of 1000 since the 15th
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 1u);
  watch.SetSettings({1, 1000, 90, false, {}});
  Unsaved(0, 0);  // since the 1st: the 14th's 10000 bytes count too
  watch.Tick(state, table);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].level, LimitLevel::Reached);
  EXPECT_EQ(announced[1].body.substr(announced[1].body.size() - 17), "since 2024-03-01.");
}

// Options' OK costs a sum over the whole table only when it moves the start
// day: the other settings keep the sums the folds have kept.
TEST_F(UsageWatchTest, OnlyAnotherStartDaySumsTheTableAgain) {
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 454);
  table[1].downloaded = 5000;  // a change no fold made: only a sum over the table sees it
  watch.SetSettings({15, 2000, 80, true, {RateUnit::Bytes, UnitBase::Decimal}});
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 454);
  watch.SetSettings({1, 2000, 80, true, {}});
  EXPECT_EQ(watch.Tick(state, table).periodTotal, 10000 + 5000 + 10 + 300 + 30 + 7 + 7);
}

TEST_F(UsageWatchTest, WithoutALocalDateNoPeriodAndNoAlerts) {
  struct NoDate : Clock {
    std::optional<LocalDate> Today() const override { return std::nullopt; }
  } noDate;
  UsageWatch blind(noDate, [this](const LimitAlert& alert) { announced.push_back(alert); });
  blind.SetSettings({1, 10, 90, false, {}});
  table.push_back({"0-00-00", 4, 4});
  Unsaved(100, 100);
  const TrafficSummary summary = blind.Tick(state, table);
  EXPECT_EQ(summary.todayDownloaded, 104) << "folds file under 0-00-00 then";
  EXPECT_EQ(summary.limitBytes, 0u);
  EXPECT_TRUE(announced.empty());
}

// A run's record of the alerts given is taken up for periods that start on
// the same day; one made under another start day is no guide.
TEST_F(UsageWatchTest, ARestoredRecordCountsOnlyForPeriodsOfTheSameStartDay) {
  const struct {
    const char* record;
    size_t announced;
  } cases[] = {{"2024-03-15 warning 1000 90", 0}, {"2024-03-18 reached 1000 90", 1}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.record);
    UsageWatch next{clock, [this](const LimitAlert& alert) { announced.push_back(alert); }};
    next.SetSettings({15, 1000, 90, false, {}});
    announced.clear();
    ASSERT_TRUE(next.RestoreAlerts(row.record));
    Unsaved(500, 0);
    next.Tick(state, table);
    EXPECT_EQ(announced.size(), row.announced);
  }
  EXPECT_FALSE(watch.RestoreAlerts("no record"));
}

}  // namespace
