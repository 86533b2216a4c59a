#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "store/AtomicFile.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

const std::time_t kFirstDay = StartOfDay(2000, 1, 1);

// Record i of the log: day i counted from the first, with i and 2i bytes.
DayTraffic NumberedRecord(std::size_t i) {
  const SimulatedClock day(kFirstDay + static_cast<std::time_t>(i) * kSecondsPerDay);
  return {FormatToday(day), static_cast<double>(i), static_cast<double>(2 * i)};
}

// Half of day i's totals, folded first; the second fold of the day brings it to NumberedRecord(i).
DayTraffic HalfRecord(std::size_t i) {
  DayTraffic half = NumberedRecord(i);
  half.downloaded = static_cast<double>(i / 2);
  half.uploaded = static_cast<double>(i);
  return half;
}

// The log as the next start of the meter finds it, and the file once that
// start has saved what a killed save left part-written.
DayTable Restarted(const fs::path& file, const DayTable& read) {
  SimulatedClock clock(kFirstDay + static_cast<std::time_t>(read.size() - 1) * kSecondsPerDay);
  DayTable table;
  DayLogSaver saver(table, clock, file, [] {});
  saver.Load();
  double none = 0;
  EXPECT_FALSE(saver.FinishSaving(none, none));
  return table;
}

// A child folds twice a day, day after day, into the table it loads from the
// file, as the meter does, and is killed at a random moment after its first
// completed day; a hundred times. After every kill the log must read whole
// (the next start finishes a tail a kill left part-written) and hold at least
// every day whose second fold had completed; after the next start the file
// holds the meter's own bytes. The table starts large, so that a replaced
// log would spend a good share of each save writing.
TEST(AtomicFileLinuxTest, KilledFoldsNeverLoseCompletedRecords) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  DayTable initial;
  for (std::size_t i = 0; i < 40000; ++i) initial.push_back(NumberedRecord(i));
  ASSERT_FALSE(ReplaceFileContents(file, SerializeDayTable(initial)));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> waitMicroseconds(0, 6000);

  std::size_t previousRecords = initial.size();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int confirmations[2];
    ASSERT_EQ(pipe(confirmations), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(confirmations[0]);
      DayTable table;
      SimulatedClock clock(0);
      DayLogSaver saver(table, clock, file, [] { _exit(1); });
      saver.Load();
      // A day whose second fold a kill stopped is finished first.
      std::size_t day = table.size();
      if (day > 0 && table.back().downloaded != NumberedRecord(day - 1).downloaded) --day;
      // A failed write comes back with the next fold, which ends the child.
      const auto fold = [&](double downloaded, double uploaded) {
        if (!saver.FoldAndSave(downloaded, uploaded)) _exit(1);
        saver.WaitForWrite();
      };
      for (;; ++day) {
        clock.now = kFirstDay + static_cast<std::time_t>(day) * kSecondsPerDay;
        const DayTraffic half = HalfRecord(day);
        const DayTraffic whole = NumberedRecord(day);
        if (table.size() == day) fold(half.downloaded, half.uploaded);
        fold(whole.downloaded - half.downloaded, whole.uploaded - half.uploaded);
        const uint64_t saved = day + 1;
        if (write(confirmations[1], &saved, sizeof saved) != sizeof saved) _exit(1);
      }
    }
    close(confirmations[1]);
    uint64_t confirmed = 0;
    const bool savedOnce = read(confirmations[0], &confirmed, sizeof confirmed) == sizeof confirmed;
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(savedOnce && WIFSIGNALED(status)) << "the child could not save";
    for (uint64_t saved; read(confirmations[0], &saved, sizeof saved) == sizeof saved;) confirmed = saved;
    close(confirmations[0]);

    DayTable table;
    ASSERT_FALSE(LoadDayTable(file, table));
    EXPECT_GE(table.size(), confirmed);
    EXPECT_GE(table.size(), previousRecords);
    for (std::size_t i = 0; i < table.size(); ++i) {
      // The last day may have had its first fold only.
      const DayTraffic expected = i + 1 == table.size() && table[i].downloaded != static_cast<double>(i)
                                      ? HalfRecord(i) : NumberedRecord(i);
      ASSERT_EQ(table[i].date, expected.date);
      ASSERT_EQ(table[i].downloaded, expected.downloaded);
      ASSERT_EQ(table[i].uploaded, expected.uploaded);
    }
    const DayTable restarted = Restarted(file, table);
    EXPECT_EQ(restarted.size(), table.size());
    EXPECT_TRUE(ReadWholeFile(file) == SerializeDayTable(table)) << "the meter's own lines, whole";
    EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"}) << "no journal or temporary left";
    previousRecords = table.size();
  }
}

}  // namespace
