#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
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

// A child folds day after day into the table it loads from the file, as the
// meter does at each midnight, and is killed at a random moment after its
// first completed fold; a hundred times. After every kill the file must parse
// and hold at least every record of the last fold that completed. The table
// starts large, so that a good share of each save is spent writing.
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
      LoadDayTable(file, table);
      SimulatedClock clock(kFirstDay + static_cast<std::time_t>(table.size()) * kSecondsPerDay);
      DayLogSaver saver(table, clock, file, [] { _exit(1); });
      for (;;) {
        double downloaded = static_cast<double>(table.size());
        double uploaded = 2 * downloaded;
        // A failed write comes back with the next fold, which ends the child.
        if (!saver.FoldAndSave(downloaded, uploaded)) _exit(1);
        saver.WaitForWrite();
        const uint64_t saved = table.size();
        if (write(confirmations[1], &saved, sizeof saved) != sizeof saved) _exit(1);
        clock.now += kSecondsPerDay;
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

    const std::string bytes = ReadWholeFile(file);
    const DayTable table = ParseDayLog(bytes);
    EXPECT_TRUE(bytes == SerializeDayTable(table)) << "the file holds whole lines only";
    EXPECT_GE(table.size(), confirmed);
    EXPECT_GE(table.size(), previousRecords);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const DayTraffic expected = NumberedRecord(i);
      ASSERT_EQ(table[i].date, expected.date);
      ASSERT_EQ(table[i].downloaded, expected.downloaded);
      ASSERT_EQ(table[i].uploaded, expected.uploaded);
    }
    previousRecords = table.size();
  }
}

}  // namespace
