#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "store/AtomicFile.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> FolderListing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AtomicFileTest, ReplacesTheContentsAndKeepsThePermissions) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  ASSERT_FALSE(ReplaceFileContents(file, "first"));
  EXPECT_EQ(ReadWholeFile(file), "first");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_FALSE(ReplaceFileContents(file, std::string(100000, 'x')));
  EXPECT_TRUE(ReadWholeFile(file) == std::string(100000, 'x'));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_FALSE(ReplaceFileContents(file, ""));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"});
}

enum class Runner { Plain, FileSizeLimit, Unprivileged };

struct FailureCase {
  const char* name;
  Runner runner;
  int expectedError;
  void (*prepare)(const fs::path& folder, const fs::path& file);
};

// Replaces the file in a child process set up as the case says; the child's
// status is the error it got.
int ReplaceInChild(Runner runner, const fs::path& file, const std::string& bytes) {
  return RunInChild([&] {
    if (runner == Runner::FileSizeLimit) {
      // Writing stops part-way, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{10, 10};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    }
    if (runner == Runner::Unprivileged && !DropRoot()) return 255;
    return ReplaceFileContents(file, bytes).value();
  });
}

TEST(AtomicFileTest, AFailedSaveLeavesTheOldFileWhole) {
  const FailureCase cases[] = {
      {"target is a directory", Runner::Plain, EISDIR,
       [](const fs::path&, const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       }},
      {"folder is gone", Runner::Plain, ENOENT, [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }},
      {"write stops part-way", Runner::FileSizeLimit, EFBIG, [](const fs::path&, const fs::path&) {}},
      {"read-only folder, write-protected file", Runner::Unprivileged, EACCES,
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(file, fs::perms(0444));
         fs::permissions(folder, fs::perms(0555));
       }},
      {"read-only folder, file owned by another user", Runner::Unprivileged, EACCES,
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(file, fs::perms(0644));
         fs::permissions(folder, fs::perms(0555));
       }},
      {"write-protected file", Runner::Unprivileged, EACCES,
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(folder, fs::perms::all);
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
  };
  const std::string oldBytes = "2024-03-05 1 2\r\r\n";
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    // Let the unprivileged child reach the folder.
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = dir.path() / "data";
    const fs::path file = folder / "stats.dat";
    fs::create_directory(folder);
    WriteWholeFile(file, oldBytes);
    row.prepare(folder, file);
    const bool wasThere = fs::exists(folder);
    const std::set<std::string> before = wasThere ? FolderListing(folder) : std::set<std::string>{};

    EXPECT_EQ(ReplaceInChild(row.runner, file, std::string(100, 'n')), row.expectedError);

    EXPECT_EQ(fs::exists(folder), wasThere);
    if (!wasThere) continue;
    EXPECT_EQ(FolderListing(folder), before) << "no temporary file left behind";
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(ReadWholeFile(file), oldBytes);
    }
  }
}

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
TEST(AtomicFileTest, KilledFoldsNeverLoseCompletedRecords) {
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
