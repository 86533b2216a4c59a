#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store/Clock.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

TEST(FormatTodayTest, PadsMonthAndDayAndFallsBackToZeros) {
  SimulatedClock clock{StartOfDay(2024, 3, 5)};
  EXPECT_EQ(FormatToday(clock), "2024-03-05");
  clock.now = StartOfDay(2024, 12, 31);
  EXPECT_EQ(FormatToday(clock), "2024-12-31");
  clock.now = StartOfDay(12345, 1, 1);
  EXPECT_EQ(FormatToday(clock), "12345-01-01");
  clock.withoutDate = true;
  EXPECT_EQ(FormatToday(clock), "0-00-00");
}

TEST(FormatTodayTest, SystemClockGivesALocalDate) {
  const std::string today = FormatToday(SystemClock());
  EXPECT_NE(today, "0-00-00");
  EXPECT_EQ(today.size(), 10u);
}

struct FoldCase {
  const char* name;
  DayTable before;
  const char* today;
  double downloaded, uploaded;
  DayTable after;
};

TEST(FoldIntoTableTest, FirstRecordOfTodayTakesTheFold) {
  const FoldCase cases[] = {
      {"empty table, nothing counted", {}, "2024-03-05", 0, 0, {{"2024-03-05", 0, 0}}},
      {"two records of one date: the first",
       {{"2024-03-05", 10, 20}, {"2024-03-05", 30, 40}}, "2024-03-05", 1, 2,
       {{"2024-03-05", 11, 22}, {"2024-03-05", 30, 40}}},
      {"unpadded date is another day", {{"2024-3-5", 10, 20}}, "2024-03-05", 1, 2,
       {{"2024-3-5", 10, 20}, {"2024-03-05", 1, 2}}},
      {"clock set back to an earlier record",
       {{"2024-03-04", 10, 20}, {"2024-03-05", 30, 40}}, "2024-03-04", 1, 2,
       {{"2024-03-04", 11, 22}, {"2024-03-05", 30, 40}}},
      {"one byte above 2^24 is kept", {{"2024-03-05", 16777216, 16777216}}, "2024-03-05", 1, 1,
       {{"2024-03-05", 16777217, 16777217}}},
      {"one byte below 2^53 is kept", {{"2024-03-05", 9007199254740990, 0}}, "2024-03-05", 1, 0,
       {{"2024-03-05", 9007199254740991, 0}}},
  };
  for (const FoldCase& row : cases) {
    SCOPED_TRACE(row.name);
    DayTable table = row.before;
    FoldIntoTable(table, row.today, row.downloaded, row.uploaded);
    ASSERT_EQ(table.size(), row.after.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].date, row.after[i].date);
      EXPECT_EQ(table[i].downloaded, row.after[i].downloaded);
      EXPECT_EQ(table[i].uploaded, row.after[i].uploaded);
    }
  }
}

struct FoldAndSaveTest : ::testing::Test {
  TempDir dir;
  std::filesystem::path file = dir.path() / "stats.dat";
  SimulatedClock clock{StartOfDay(2024, 3, 5)};
  DayTable table;
  int reports = 0;
  DayLogSaver saver{table, clock, file, [this] { ++reports; }};
  double unsavedDownload = 0;
  double unsavedUpload = 0;

  // One fold of the tick, and then the wait for the write it started, so
  // that the file can be looked at.
  bool Fold(double downloaded, double uploaded) {
    unsavedDownload += downloaded;
    unsavedUpload += uploaded;
    const bool reportedNothing = saver.FoldAndSave(unsavedDownload, unsavedUpload);
    EXPECT_EQ(unsavedDownload + unsavedUpload, 0) << "the table holds the totals";
    saver.WaitForWrite();
    return reportedNothing;
  }
};

TEST_F(FoldAndSaveTest, FirstFoldWritesTodayEvenWithNothingCounted) {
  EXPECT_TRUE(Fold(0, 0));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 0 0\r\r\n");
  EXPECT_EQ(reports, 0);
}

TEST_F(FoldAndSaveTest, MidnightFilesTheTotalsUnderTheNewDate) {
  clock.now = StartOfDay(2024, 3, 4);
  EXPECT_TRUE(Fold(100, 10));
  clock.now = StartOfDay(2024, 3, 5);
  // Counted partly before midnight, folded after it.
  EXPECT_TRUE(Fold(987654, 5242880));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-04 100 10\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
}

TEST_F(FoldAndSaveTest, OnlyTheChangedLinesAreRenderedAgainAndTheFileIsTheWholeTable) {
  table = {{"2024-03-04", 1, 2}, {"2024-03-05", 3, 4}, {"2024-03-06", 5, 6}};
  // The clock set back to a day in the middle, then on to a new day, then back again.
  EXPECT_TRUE(Fold(10, 20));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-04 1 2\r\r\n2024-03-05 13 24\r\r\n2024-03-06 5 6\r\r\n");
  clock.now = StartOfDay(2024, 3, 7);
  EXPECT_TRUE(Fold(1, 1));
  clock.now = StartOfDay(2024, 3, 4);
  EXPECT_TRUE(Fold(1000000, 0));
  clock.now = StartOfDay(2024, 3, 7);
  EXPECT_TRUE(Fold(1, 1));
  EXPECT_EQ(ReadWholeFile(file), SerializeDayTable(table));
  EXPECT_EQ(ReadWholeFile(file),
            "2024-03-04 1e+006 2\r\r\n2024-03-05 13 24\r\r\n2024-03-06 5 6\r\r\n2024-03-07 2 2\r\r\n");
}

TEST_F(FoldAndSaveTest, AFailedWriteIsReportedAtTheNextFoldAndEachFoldRetriesUntilOneWrites) {
  std::filesystem::create_directory(file);  // nothing can be written in its place
  EXPECT_TRUE(Fold(1000, 100)) << "the write has not come back yet";
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(Fold(10, 1));
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(Fold(0, 0)) << "nothing new, but the table is still unsaved";
  EXPECT_EQ(reports, 2);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].downloaded, 1010);
  EXPECT_EQ(table[0].uploaded, 101);

  std::filesystem::remove(file);
  EXPECT_FALSE(Fold(2, 2)) << "the write before it failed";
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 1012 103\r\r\n");
  EXPECT_TRUE(Fold(0, 0));
  EXPECT_EQ(reports, 3);
}

TEST_F(FoldAndSaveTest, TheTicksBetweenFoldsTellAFailedWriteOnceAndTheFoldDoesNotAgain) {
  std::filesystem::create_directory(file);
  EXPECT_TRUE(Fold(1000, 100));
  EXPECT_FALSE(saver.ReportEndedWrite());
  EXPECT_TRUE(saver.ReportEndedWrite()) << "told once per failed write";
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Fold(0, 0)) << "the tick has told it already";
  EXPECT_EQ(reports, 1);
}

TEST_F(FoldAndSaveTest, AFoldThatFindsAWriteRunningIsWrittenAtTheLookAfterIt) {
  unsavedDownload = 100;
  EXPECT_TRUE(saver.FoldAndSave(unsavedDownload, unsavedUpload));
  // Most often the first write is still running here.
  unsavedDownload = 20;
  EXPECT_TRUE(saver.FoldAndSave(unsavedDownload, unsavedUpload));
  saver.WaitForWrite();
  EXPECT_TRUE(saver.ReportEndedWrite());
  saver.WaitForWrite();
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 120 0\r\r\n");
}

TEST_F(FoldAndSaveTest, TheFinalSaveWaitsWritesAtOnceAndTellsOnlyTheCaller) {
  EXPECT_TRUE(Fold(5, 5));
  unsavedDownload = 7;
  EXPECT_FALSE(saver.FinishSaving(unsavedDownload, unsavedUpload));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 12 5\r\r\n");

  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  unsavedUpload = 1;
  EXPECT_EQ(saver.FinishSaving(unsavedDownload, unsavedUpload), std::errc::is_a_directory);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(table[0].uploaded, 6);
}

}  // namespace
