#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store/Clock.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/TempDir.h"

namespace {

class FakeClock : public Clock {
 public:
  std::optional<LocalDate> today = LocalDate{2024, 3, 5};
  std::optional<LocalDate> Today() const override { return today; }
};

TEST(FormatTodayTest, PadsMonthAndDayAndFallsBackToZeros) {
  FakeClock clock;
  EXPECT_EQ(FormatToday(clock), "2024-03-05");
  clock.today = LocalDate{2024, 12, 31};
  EXPECT_EQ(FormatToday(clock), "2024-12-31");
  clock.today = LocalDate{12345, 1, 1};
  EXPECT_EQ(FormatToday(clock), "12345-01-01");
  clock.today = std::nullopt;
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
  FakeClock clock;
  DayTable table;
  int reports = 0;
  std::function<void()> onReport;  // runs inside the report, as a nested event loop would
  DayLogSaver saver{table, clock, file, [this] {
                      ++reports;
                      if (onReport) onReport();
                    }};
  double unsavedDownload = 0;
  double unsavedUpload = 0;

  bool Fold(double downloaded, double uploaded) {
    unsavedDownload += downloaded;
    unsavedUpload += uploaded;
    return saver.FoldAndSave(unsavedDownload, unsavedUpload);
  }
};

TEST_F(FoldAndSaveTest, FirstFoldWritesTodayEvenWithNothingCounted) {
  EXPECT_TRUE(Fold(0, 0));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 0 0\r\r\n");
  EXPECT_EQ(reports, 0);
}

TEST_F(FoldAndSaveTest, MidnightFilesTheTotalsUnderTheNewDate) {
  clock.today = LocalDate{2024, 3, 4};
  EXPECT_TRUE(Fold(100, 10));
  clock.today = LocalDate{2024, 3, 5};
  // Counted partly before midnight, folded after it.
  EXPECT_TRUE(Fold(987654, 5242880));
  EXPECT_EQ(unsavedDownload, 0);
  EXPECT_EQ(unsavedUpload, 0);
  EXPECT_EQ(ReadWholeFile(file), "2024-03-04 100 10\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
}

TEST_F(FoldAndSaveTest, FailureReportsOnceKeepsTheTotalsAndTheNextGoodFoldWritesThem) {
  std::filesystem::create_directory(file);  // nothing can be written in its place
  int nestedFolds = 0;
  onReport = [&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(Fold(10, 1));
      ++nestedFolds;
    }
  };
  EXPECT_FALSE(Fold(1000, 100));
  EXPECT_EQ(nestedFolds, 3);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(unsavedDownload, 0);
  EXPECT_EQ(unsavedUpload, 0);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].downloaded, 1030);
  EXPECT_EQ(table[0].uploaded, 103);

  // A later failure, once the report has gone, is reported again.
  onReport = nullptr;
  EXPECT_FALSE(Fold(1, 1));
  EXPECT_EQ(reports, 2);

  std::filesystem::remove(file);
  EXPECT_TRUE(Fold(2, 2));
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 1033 106\r\r\n");
}

TEST_F(FoldAndSaveTest, AFoldInsideTheReportThatCanWriteWritesEverything) {
  std::filesystem::create_directory(file);
  onReport = [&] {
    EXPECT_FALSE(Fold(5, 5));
    std::filesystem::remove(file);
    EXPECT_TRUE(Fold(7, 7));
  };
  EXPECT_FALSE(Fold(100, 100));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 112 112\r\r\n");
}

}  // namespace
