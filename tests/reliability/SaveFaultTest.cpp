#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/DayLogSaver.h"
#include "support/ChildProcess.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

// Faults of the data folder while the meter folds: each is injected between
// two folds, lasts over further folds (across midnight) and is then cleared.
// Nothing counted may be lost, and the user hears of each failed write once. The folds run as an unprivileged user in a child process, so that
// file permissions apply as they do to the user.

namespace fs = std::filesystem;

namespace {

enum class Fault { FullDisk, ReadOnlyFolder, FolderRemoved, LogIsADirectory };

struct FaultCase {
  const char* name;
  Fault fault;
  bool foldsFail;  // while the fault lasts; else the save works round it
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

constexpr int kCannotMount = 77;

// A 64 KiB tmpfs over `folder`, owned by nobody, in a mount namespace of the
// calling (child) process: nothing of it outlives the test.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : m_folder(folder) {
    m_mounted = unshare(CLONE_NEWNS) == 0 &&
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("flowtally-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=64k,mode=0755,uid=65534,gid=65534") == 0;
  }
  ~SmallDisk() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return m_mounted; }

 private:
  fs::path m_folder;
  bool m_mounted = false;
};

// Writes `file` until the disk has no byte left.
void FillDisk(const fs::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << strerror(errno);
  const std::vector<char> block(4096, 'f');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (write(fd, block.data(), size) > 0) {
    }
  }
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
}

void Inject(Fault fault, const fs::path& folder, const fs::path& log) {
  switch (fault) {
    case Fault::FullDisk:
      FillDisk(folder / "filler");
      break;
    case Fault::ReadOnlyFolder:
      fs::permissions(folder, fs::perms(0555));
      break;
    case Fault::FolderRemoved:
      fs::remove_all(folder);
      break;
    case Fault::LogIsADirectory:
      fs::remove(log);
      fs::create_directory(log);
      break;
  }
}

// What the user does about the fault.
void Clear(Fault fault, const fs::path& folder, const fs::path& log) {
  switch (fault) {
    case Fault::FullDisk:
      fs::remove(folder / "filler");
      break;
    case Fault::ReadOnlyFolder:
      fs::permissions(folder, fs::perms(0755));
      break;
    case Fault::FolderRemoved:
      break;
    case Fault::LogIsADirectory:
      fs::remove(log);
      break;
  }
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs in the child; its status is 0 when every expectation held (the
// failures are printed), kCannotMount when the small disk cannot be made.
int FoldThroughTheFault(const FaultCase& row, const fs::path& home) {
  const fs::path folder = home / "Flowtally";
  const fs::path log = folder / "stats.dat";
  fs::create_directory(folder);
  std::optional<SmallDisk> disk;
  if (row.fault == Fault::FullDisk) {
    if (geteuid() != 0 || !disk.emplace(folder).Mounted()) return kCannotMount;
  }
  if (geteuid() == 0) {
    EXPECT_EQ(chown(home.c_str(), kNobodyUser, kNobodyGroup), 0);
    EXPECT_EQ(chown(folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  if (!DropRoot()) return 2;

  SimulatedClock clock(StartOfDay(2024, 3, 5));
  DayTable table;
  int reports = 0;
  DayLogSaver saver(table, clock, log, [&] { ++reports; });
  double downloaded = 0;
  double uploaded = 0;
  // A tick's fold, and the wait for the write it started.
  const auto fold = [&](double down, double up) {
    downloaded += down;
    uploaded += up;
    const bool reportedNothing = saver.FoldAndSave(downloaded, uploaded);
    saver.WaitForWrite();
    return reportedNothing;
  };

  EXPECT_TRUE(fold(1000, 100));
  const std::string before = ReadWholeFile(log);
  EXPECT_EQ(before, "2024-03-05 1000 100\r\r\n");

  Inject(row.fault, folder, log);
  // Each write's result comes back with the fold after it.
  std::vector<bool> reported;
  reported.push_back(!fold(2000, 200));
  reported.push_back(!fold(3000, 300));
  clock.now += kSecondsPerDay;
  reported.push_back(!fold(4000, 400));

  EXPECT_EQ(reported, (std::vector<bool>{false, row.foldsFail, row.foldsFail}));
  EXPECT_EQ(reports, row.foldsFail ? 2 : 0) << "each failed write is told, once";
  EXPECT_EQ(downloaded + uploaded, 0) << "the table holds every total";
  if (row.fault == Fault::LogIsADirectory) {
    EXPECT_TRUE(fs::is_directory(log) && fs::is_empty(log)) << "nothing was put inside it";
  } else if (row.foldsFail) {
    EXPECT_EQ(ReadWholeFile(log), before) << "the old log stays whole";
  }

  Clear(row.fault, folder, log);
  EXPECT_EQ(fold(5000, 500), !row.foldsFail) << "the last failed write is told";
  EXPECT_TRUE(fold(0, 0));
  EXPECT_EQ(reports, row.foldsFail ? 3 : 0);
  EXPECT_EQ(ReadWholeFile(log), "2024-03-05 6000 600\r\r\n2024-03-06 9000 900\r\r\n");
  EXPECT_EQ(Listing(folder), std::set<std::string>{"stats.dat"}) << "no temporary file left behind";
  return ::testing::Test::HasFailure() ? 1 : 0;
}

class SaveFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SaveFaultTest, NothingCountedIsLostAndEachFailedWriteIsToldOnce) {
  const FaultCase& row = GetParam();
  TempDir dir;
  // Let the unprivileged child reach its home.
  fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
  const fs::path home = dir.path() / "home";
  fs::create_directory(home);
  const int status = RunInChild([&] { return FoldThroughTheFault(row, home); });
  if (status == kCannotMount) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: needs root with CAP_SYS_ADMIN";
  }
  EXPECT_EQ(status, 0) << "the child's failures are printed above";
}

INSTANTIATE_TEST_SUITE_P(
    DataFolder, SaveFaultTest,
    ::testing::Values(FaultCase{"FullDisk", Fault::FullDisk, true},
                      FaultCase{"ReadOnlyFolder", Fault::ReadOnlyFolder, false},
                      FaultCase{"FolderRemoved", Fault::FolderRemoved, false},
                      FaultCase{"LogIsADirectory", Fault::LogIsADirectory, true}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

}  // namespace
