#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/Clock.h"
#include "store/DataFile.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "store/TableSums.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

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

// ---- A long log has only its changed lines written, in place.

// Which file the log is, and its bytes.
struct LogFile {
  uint64_t file = 0;
  std::string bytes;
};

LogFile LookAt(const fs::path& path) {
  FileStamp stamp;
  EXPECT_FALSE(StampOf(path, stamp));
  return {stamp.file, ReadWholeFile(path)};
}

// Four hundred days before 2024-03-05, today: some 11 KB.
DayTable LongHistory() {
  DayTable table;
  for (int day = 400; day > 0; --day) {
    const SimulatedClock past(StartOfDay(2024, 3, 5) - day * kSecondsPerDay);
    table.push_back({FormatToday(past), 7.34003e8, 1.57286e7});
  }
  table.push_back({"2024-03-05", 987654, 5242880});
  return table;
}

// The folds of a day, each changing the length of today's line or not, then
// a new day: the file stays the one it was and holds the table's lines, and
// nothing is left beside it. A clock set back far replaces it whole.
TEST_F(FoldAndSaveTest, ALongLogHasTodaysLineWrittenInPlaceAndANewDayAppended) {
  WriteWholeFile(file, SerializeDayTable(LongHistory()));
  const uint64_t logFile = LookAt(file).file;
  saver.Load();
  const struct {
    const char* name;
    double downloaded, uploaded;
    const char* todaysLine;
  } folds[] = {
      {"longer", 246913, 0, "2024-03-05 1.23457e+006 5.24288e+006\r\r\n"},
      {"as long", 0, 1, "2024-03-05 1.23457e+006 5.24288e+006\r\r\n"},
      {"shorter by four", 65433, 0, "2024-03-05 1.3e+006 5.24288e+006\r\r\n"},
      {"shorter by eight", -300000, -5242880, "2024-03-05 1e+006 1\r\r\n"},
      {"longer by three", 0, 1234, "2024-03-05 1e+006 1235\r\r\n"},
  };
  for (const auto& fold : folds) {
    SCOPED_TRACE(fold.name);
    EXPECT_TRUE(Fold(fold.downloaded, fold.uploaded));
    const LogFile after = LookAt(file);
    EXPECT_EQ(after.file, logFile) << "written in place";
    EXPECT_TRUE(after.bytes == SerializeDayTable(table));
    EXPECT_TRUE(after.bytes.ends_with(fold.todaysLine)) << after.bytes.substr(after.bytes.size() - 60);
    EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"});
  }
  clock.now += kSecondsPerDay;
  EXPECT_TRUE(Fold(5, 6));
  EXPECT_EQ(LookAt(file).file, logFile);
  EXPECT_TRUE(LookAt(file).bytes.ends_with("2024-03-05 1e+006 1235\r\r\n2024-03-06 5 6\r\r\n"));
  EXPECT_EQ(reports, 0);

  clock.now = StartOfDay(2023, 3, 1);  // nearly all of the log is after the change
  EXPECT_TRUE(Fold(1, 1));
  EXPECT_EQ(LookAt(file).file, logFile) << "a byte more is no change of a six-digit total";
  EXPECT_TRUE(Fold(1000000, 0));
  EXPECT_NE(LookAt(file).file, logFile) << "replaced whole";
  EXPECT_TRUE(LookAt(file).bytes == SerializeDayTable(table));
  EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"});
}

// A log of many lines held against the one expected; a difference shows as
// the first line that differs (gtest's own diff of two such texts compares
// every line with every other and runs out of memory).
::testing::AssertionResult HoldsLog(const std::string& held, const std::string& expected) {
  if (held == expected) return ::testing::AssertionSuccess();
  const std::size_t differs =
      static_cast<std::size_t>(std::mismatch(held.begin(), held.begin() + std::min(held.size(), expected.size()),
                                             expected.begin()).first - held.begin());
  const std::size_t line = differs == 0 ? std::string::npos : expected.rfind('\n', differs - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return ::testing::AssertionFailure() << "the log holds " << held.size() << " bytes, " << expected.size()
                                       << " expected; from byte " << from << " it holds '" << held.substr(from, 60)
                                       << "', not '" << expected.substr(from, 60) << "'";
}

// ---- A log someone else changed while the meter ran keeps its days.

// What the saver tells those who keep sums of the table, and the sums kept
// from it: today's and March's, the clock's day and period.
struct RecordingFollower : TableFollower {
  int reads = 0;
  std::vector<std::string> folds;
  TableSums sums{SumsWanted()};
  SumsFor SumsWanted() const override { return {"2024-03-05", PeriodOf({2024, 3, 5}, 1)}; }
  void TableRead(TableSums read) override {
    ++reads;
    EXPECT_EQ(read.of, SumsWanted());
    sums = read;
  }
  void Folded(const std::string& date, double downloaded, double uploaded) override {
    folds.push_back(date + " " + FormatLogNumber(downloaded) + " " + FormatLogNumber(uploaded));
    sums.AddFold(date, downloaded, uploaded);
  }
  // The sums kept are those of the table summed whole.
  void ExpectSumsOf(const DayTable& table) const {
    const TableSums whole = SumTable(table, SumsWanted());
    EXPECT_EQ(sums.todayDownloaded, whole.todayDownloaded);
    EXPECT_EQ(sums.todayUploaded, whole.todayUploaded);
    EXPECT_EQ(sums.periodTotal, whole.periodTotal);
  }
};

// The start shows today's totals at once and reads the history beside the
// folds; what they count meanwhile joins the days read, and a log that is not
// in yet is never written over.
TEST_F(FoldAndSaveTest, TheStartHasTodayAtOnceAndWhatIsCountedWhileTheHistoryIsReadJoinsIt) {
  std::string history;
  for (int day = 0; day < 200000; ++day) history += "1999-12-31 1 1\r\r\n";
  for (const bool logThere : {true, false}) {
    SCOPED_TRACE(logThere ? "a long log" : "no log yet");
    TempDir folder;
    const fs::path log = folder.path() / "stats.dat";
    const std::string before = history + "2024-03-05 300 30\r\r\n";
    if (logThere) WriteWholeFile(log, before);
    DayTable days;
    RecordingFollower follower;
    DayLogSaver starting(days, clock, log, [] { ADD_FAILURE() << "no failure to report"; });
    starting.SetFollower(&follower);
    starting.StartLoad();
    const std::size_t today = FirstRecordOf(days, "2024-03-05");
    ASSERT_EQ(today == days.size(), !logThere);
    if (logThere) {
      EXPECT_EQ(days[today].downloaded, 300) << "today's record before the history";
    }

    for (int fold = 0; fold < 3; ++fold) {
      double downloaded = 1000;
      double uploaded = 100;
      EXPECT_TRUE(starting.FoldAndSave(downloaded, uploaded));
      starting.WaitForWrite();
      // A fold takes the reading once it is in, and may write then: a table
      // of today alone after the fold is one that found it still out.
      if (logThere && days.size() == 1) {
        EXPECT_TRUE(HoldsLog(ReadWholeFile(log), before)) << "nothing written before the reading";
      }
    }
    starting.WaitForLoad();
    EXPECT_EQ(days.size(), logThere ? 200001u : 1u);
    EXPECT_EQ(days.back().downloaded, (logThere ? 300 : 0) + 3000);
    double none = 0;
    EXPECT_FALSE(starting.FinishSaving(none, none));
    EXPECT_TRUE(
        HoldsLog(ReadWholeFile(log), logThere ? history + "2024-03-05 3300 330\r\r\n" : "2024-03-05 3000 300\r\r\n"));
    EXPECT_EQ(follower.folds.size(), 3u);
    follower.ExpectSumsOf(days);
    EXPECT_EQ(follower.sums.periodTotal, (logThere ? 3630 : 3300)) << "the history's sums with the folds made meanwhile";
  }
}

struct ChangeCase {
  const char* name;
  void (*change)(const fs::path& log, const fs::path& folder);
  const char* logAfter;  // after the folds of 1 and 2 bytes that follow the change
};

const std::string kWrittenLog = "2024-03-04 200 20\r\r\n2024-03-05 400 40\r\r\n";

TEST_F(FoldAndSaveTest, ALogChangedByAnyoneElseIsReadAgainAndWhatWasNotWrittenJoinsIt) {
  const ChangeCase cases[] = {
      {"a backup with an extra day moved over it",
       [](const fs::path& log, const fs::path& folder) {
         WriteWholeFile(folder / "backup", "2024-03-03 50 5\r\r\n2024-03-04 200 20\r\r\n2024-03-05 300 30\r\r\n");
         fs::rename(folder / "backup", log);
       },
       "2024-03-03 50 5\r\r\n2024-03-04 200 20\r\r\n2024-03-05 301 32\r\r\n"},
      {"a day added at its end by hand",
       [](const fs::path& log, const fs::path&) { WriteWholeFile(log, kWrittenLog + "2024-03-06 7 7\n"); },
       "2024-03-04 200 20\r\r\n2024-03-05 401 42\r\r\n2024-03-06 7 7\r\r\n"},
      {"a number edited, as long as it was",
       [](const fs::path& log, const fs::path&) {
         const auto written = fs::last_write_time(log);
         std::string bytes = ReadWholeFile(log);
         bytes.replace(bytes.find("200"), 3, "900");
         WriteWholeFile(log, bytes);
         fs::last_write_time(log, written + std::chrono::seconds(2));
       },
       "2024-03-04 900 20\r\r\n2024-03-05 401 42\r\r\n"},
      {"removed", [](const fs::path& log, const fs::path&) { fs::remove(log); },
       "2024-03-04 200 20\r\r\n2024-03-05 401 42\r\r\n"},
  };
  for (const ChangeCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir folder;
    const fs::path log = folder.path() / "stats.dat";
    WriteWholeFile(log, "2024-03-04 200 20\r\r\n2024-03-05 300 30\r\r\n");
    DayTable days;
    int failures = 0;
    RecordingFollower follower;
    DayLogSaver changed(days, clock, log, [&] { ++failures; });
    changed.SetFollower(&follower);
    changed.Load();
    const auto fold = [&](double downloaded, double uploaded) {
      EXPECT_TRUE(changed.FoldAndSave(downloaded, uploaded));
      changed.WaitForWrite();
    };
    fold(100, 10);
    ASSERT_EQ(ReadWholeFile(log), kWrittenLog);

    row.change(log, folder.path());
    fold(1, 2);
    fold(0, 0);  // the write after the change found it changed: read again, and written
    EXPECT_EQ(ReadWholeFile(log), row.logAfter);
    EXPECT_EQ(SerializeDayTable(days), row.logAfter);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(follower.reads, row.change == cases[3].change ? 1 : 2) << "the start, and the reading again";
    EXPECT_EQ(follower.folds, (std::vector<std::string>{"2024-03-05 100 10", "2024-03-05 1 2"}));
    follower.ExpectSumsOf(days);
  }
}

// Changed again and again as the meter ends: each time read before writing.
TEST_F(FoldAndSaveTest, TheFinalSaveReadsAChangedLogAgainBeforeWritingIt) {
  WriteWholeFile(file, "2024-03-05 300 30\r\r\n");
  saver.Load();
  EXPECT_TRUE(Fold(100, 10));
  WriteWholeFile(file, "2024-03-04 1 1\r\r\n2024-03-05 300 30\r\r\n");
  unsavedDownload = 5;
  EXPECT_FALSE(saver.FinishSaving(unsavedDownload, unsavedUpload));
  EXPECT_EQ(ReadWholeFile(file), "2024-03-04 1 1\r\r\n2024-03-05 305 30\r\r\n");
}

}  // namespace
