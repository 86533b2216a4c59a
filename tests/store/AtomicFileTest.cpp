#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "store/AtomicFile.h"
#include "store/DayLog.h"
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
      {"read-only folder", Runner::Unprivileged, EACCES,
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(file, fs::perms::all);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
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

DayTraffic NumberedRecord(std::size_t i) {
  return {"day-" + std::to_string(i) + std::string(40, '-'), static_cast<double>(i), static_cast<double>(2 * i)};
}

// A child saves an ever longer table, going on from what the file holds, and
// is killed at a random moment after its first completed save. After every
// kill the file must parse and hold at least every record of the last save
// that completed. The table starts large, so that a good share of each save
// is spent writing.
TEST(AtomicFileTest, KilledSavesNeverLoseCompletedRecords) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  DayTable initial;
  for (std::size_t i = 0; i < 20000; ++i) initial.push_back(NumberedRecord(i));
  ASSERT_FALSE(ReplaceFileContents(file, SerializeDayTable(initial)));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> waitMicroseconds(0, 6000);

  std::size_t previousRecords = initial.size();
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int confirmations[2];
    ASSERT_EQ(pipe(confirmations), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(confirmations[0]);
      DayTable table;
      LoadDayTable(file, table);
      for (;;) {
        table.push_back(NumberedRecord(table.size()));
        if (ReplaceFileContents(file, SerializeDayTable(table))) _exit(1);
        const uint64_t saved = table.size();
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
