#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "store/AtomicFile.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

TEST(AtomicFileLinuxTest, ReplacesTheContentsAndKeepsThePermissions) {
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

TEST(AtomicFileLinuxTest, AFailedSaveLeavesTheOldFileWhole) {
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

}  // namespace
