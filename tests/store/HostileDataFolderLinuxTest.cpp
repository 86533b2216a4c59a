#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "HostileDataFolder.h"
#include "store/AtomicFile.h"
#include "store/ReadFile.h"
#include "store/SaveTemporaries.h"
#include "store/SettingsFile.h"
#include "support/ChildProcess.h"

using namespace flowtally::store;

// The hostile data folders of FIFOs, devices, links, other users and root's runs.

namespace fs = std::filesystem;

namespace {

struct stat Status(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path << ": " << strerror(errno);
  return status;
}

// ---- Anything but a regular file is refused at once, and never replaced.

constexpr unsigned kPromptSeconds = 5;

struct RefusedCase {
  const char* name;
  // Puts the obstacle at `file`, in the test's own folder `scratch`.
  std::function<void(const fs::path& file, const fs::path& scratch)> make;
  bool regularFile;  // so the settings, which are written whole, may replace it
};

void MakeFifo(const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }
void LinkToDevZero(const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); }
void LinkToFifo(const fs::path& file, const fs::path& scratch) {
  const fs::path fifo = scratch / ("fifo-for-" + file.filename().string());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, file);
}
void MakeFolder(const fs::path& file, const fs::path&) { fs::create_directory(file); }
void MakeHugeFile(const fs::path& file, const fs::path&) {
  WriteWholeFile(file, "2024-03-05 1 2\r\r\n");
  fs::resize_file(file, kMaxDataFileSize + 1);  // sparse: costs no disk
}

// Runs `body` in a child that an alarm ends: a read that waits fails the
// case (status -1) instead of hanging the test.
int PromptlyInChild(const std::function<int()>& body) {
  return RunInChild([&] {
    alarm(kPromptSeconds);
    return body();
  });
}

void ExpectSameFile(const struct stat& before, const fs::path& path) {
  const struct stat after = Status(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
}

const RefusedCase kRefused[] = {
    {"FIFO", MakeFifo, false},
    {"link to /dev/zero", LinkToDevZero, false},
    {"link to a FIFO", LinkToFifo, false},
    {"folder", MakeFolder, false},
    {"above 1 GiB", MakeHugeFile, true},
};

TEST(HostileDataFolderLinuxTest, DataFilesThatAreNoRegularFilesAreRefusedAtOnceAndLeftAsTheyAre) {
  for (const RefusedCase& row : kRefused) {
    SCOPED_TRACE(row.name);
    DataFolder data;
    for (const fs::path& file : {data.log, data.settings}) {
      fs::remove(file);
      row.make(file, data.dir.path());
    }
    const struct stat logBefore = Status(data.log);
    const struct stat settingsBefore = Status(data.settings);
    const int status = PromptlyInChild([&] {
      const StoredSettings settings = ReadSettingsFile(data.settings);
      EXPECT_EQ(settings.address, 0u);
      EXPECT_EQ(settings.transparentText, 0);
      data.saver.Load();
      EXPECT_TRUE(data.table.empty());
      for (int fold = 0; fold < 3; ++fold) EXPECT_FALSE(data.Fold(100, 10));
      double none = 0;
      EXPECT_TRUE(data.saver.FinishSaving(none, none)) << "the final save fails too";
      EXPECT_EQ(data.reports, 1) << "the user hears of it once";
      EXPECT_EQ(data.table.size(), 1u);
      EXPECT_EQ(data.table[0].downloaded, 300) << "counting goes on in memory";
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "-1: killed by the alarm, the read waited";
    ExpectSameFile(logBefore, data.log);
    // The settings are written whole at each OK, over a regular file too.
    if (!row.regularFile) {
      EXPECT_TRUE(WriteSettingsFile(data.settings, {1, 1})) << "nothing is written over it";
      ExpectSameFile(settingsBefore, data.settings);
    }
    EXPECT_EQ(Status("/dev/zero").st_mode & S_IFMT, static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(FolderListing(data.folder), (std::set<std::string>{"stats.dat", "conf01.dat"}));
  }
}

// ---- A log that the user cannot read is never replaced, and once it reads,
// what was counted meanwhile joins it.

TEST(HostileDataFolderLinuxTest, AnUnreadableLogIsKeptAndJoinedOnceItReads) {
  DataFolder data;
  ASSERT_EQ(chown(data.folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  ASSERT_EQ(chown(data.log.c_str(), kNobodyUser, kNobodyGroup), 0);
  fs::permissions(data.log, fs::perms::owner_write);  // 0200: root would read it anyway
  // As an ordinary user, for whom the mode holds.
  const int status = RunInChild([&] {
    if (!DropRoot()) return 2;
    data.saver.Load();
    EXPECT_FALSE(data.Fold(1000, 100));
    data.clock.now += kSecondsPerDay;  // and on across midnight
    EXPECT_FALSE(data.Fold(2000, 200));
    EXPECT_FALSE(data.Fold(3000, 300));
    EXPECT_EQ(data.reports, 1) << "the save-failure box once";
    fs::permissions(data.log, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadWholeFile(data.log), kOldLog) << "the log was never replaced";

    EXPECT_TRUE(data.Fold(4000, 400));
    EXPECT_EQ(ReadWholeFile(data.log),
              "2024-03-04 200 20\r\r\n2024-03-05 1300 130\r\r\n2024-03-06 9000 900\r\r\n");
    EXPECT_EQ(data.reports, 1);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the child's failures are printed above";
}

// ---- One run as root leaves each file its owner, mode and kind.

TEST(HostileDataFolderLinuxTest, ASaveAsRootKeepsTheUsersOwnerAndModes) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a run as root over a user's folder";
  DataFolder data;
  for (const fs::path& path : {data.folder, data.log, data.settings}) {
    ASSERT_EQ(chown(path.c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  fs::permissions(data.log, fs::perms(0640));
  fs::permissions(data.settings, fs::perms(0604));
  data.saver.Load();
  EXPECT_TRUE(data.Fold(1, 1));
  ASSERT_FALSE(WriteSettingsFile(data.settings, {1, 0}));
  const fs::path fresh = data.folder / "new.dat";
  ASSERT_FALSE(ReplaceFileContents(fresh, "new"));

  EXPECT_EQ(ReadWholeFile(data.log), "2024-03-04 200 20\r\r\n2024-03-05 301 31\r\r\n");
  const struct {
    fs::path path;
    mode_t mode;
  } expected[] = {{data.log, 0640}, {data.settings, 0604}, {fresh, 0600}};
  for (const auto& file : expected) {
    SCOPED_TRACE(file.path.filename().string());
    const struct stat status = Status(file.path);
    EXPECT_EQ(status.st_uid, kNobodyUser);
    EXPECT_EQ(status.st_gid, kNobodyGroup);
    EXPECT_EQ(status.st_mode & 07777, file.mode);
  }
}

TEST(HostileDataFolderLinuxTest, ALinkStaysALinkAndItsTargetIsReplacedInItsOwnFolder) {
  DataFolder data;
  const fs::path synced = data.dir.path() / "synced";
  fs::create_directory(synced);
  fs::rename(data.log, synced / "traffic.log");
  fs::rename(data.settings, synced / "settings");
  fs::create_symlink("../synced/traffic.log", data.log);  // relative to the link's folder
  fs::create_symlink(synced / "settings", data.settings);
  fs::permissions(synced / "traffic.log", fs::perms(0604));

  data.saver.Load();
  EXPECT_EQ(data.table.size(), 2u);
  EXPECT_TRUE(data.Fold(1, 1));
  ASSERT_FALSE(WriteSettingsFile(data.settings, {1, 0}));

  EXPECT_EQ(fs::read_symlink(data.log), "../synced/traffic.log");
  EXPECT_EQ(fs::read_symlink(data.settings), synced / "settings");
  EXPECT_EQ(ReadWholeFile(synced / "traffic.log"), "2024-03-04 200 20\r\r\n2024-03-05 301 31\r\r\n");
  EXPECT_EQ(ReadWholeFile(synced / "settings"), "1 0");
  EXPECT_EQ(Status(synced / "traffic.log").st_mode & 07777, 0604u);
  EXPECT_EQ(FolderListing(synced), (std::set<std::string>{"traffic.log", "settings"}));
  EXPECT_EQ(FolderListing(data.folder), (std::set<std::string>{"stats.dat", "conf01.dat"}));
}

TEST(HostileDataFolderLinuxTest, AsRootAUsersLinkToSomeoneElsesFileIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a run as root over a user's folder";
  DataFolder data;
  ASSERT_EQ(chown(data.folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  // Root's own file, and the user's links to it.
  const fs::path precious = data.dir.path() / "precious";
  WriteWholeFile(precious, "2024-03-05 1 1\r\r\n");
  for (const fs::path& file : {data.log, data.settings}) {
    fs::remove(file);
    fs::create_symlink(precious, file);
    ASSERT_EQ(lchown(file.c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  const struct stat before = Status(precious);

  data.saver.Load();
  EXPECT_TRUE(data.table.empty()) << "not read through the link";
  EXPECT_FALSE(data.Fold(5, 5));
  EXPECT_EQ(data.reports, 1);
  EXPECT_EQ(WriteSettingsFile(data.settings, {1, 0}), std::errc::operation_not_permitted);
  EXPECT_EQ(ReadSettingsFile(data.settings).address, 0u);

  ExpectSameFile(before, precious);
  EXPECT_EQ(ReadWholeFile(precious), "2024-03-05 1 1\r\r\n");
  EXPECT_EQ(fs::read_symlink(data.log), precious);
  EXPECT_EQ(fs::read_symlink(data.settings), precious);
}

// ---- A folder that takes no new file, with a file that may be written.

TEST(HostileDataFolderLinuxTest, AReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
  DataFolder data;
  for (const fs::path& path : {data.folder, data.log, data.settings}) {
    ASSERT_EQ(chown(path.c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  const ino_t logInode = Status(data.log).st_ino;
  const ino_t settingsInode = Status(data.settings).st_ino;
  // As an ordinary user, for whom the folder's mode holds.
  const int status = RunInChild([&] {
    if (!DropRoot()) return 2;
    fs::permissions(data.folder, fs::perms(0555));
    data.saver.Load();
    EXPECT_TRUE(data.Fold(1, 1));
    EXPECT_TRUE(data.Fold(1, 1));
    EXPECT_EQ(data.reports, 0);
    EXPECT_FALSE(WriteSettingsFile(data.settings, {1, 0}));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the child's failures are printed above";
  EXPECT_EQ(ReadWholeFile(data.log), "2024-03-04 200 20\r\r\n2024-03-05 302 32\r\r\n");
  EXPECT_EQ(ReadWholeFile(data.settings), "1 0");
  EXPECT_EQ(Status(data.log).st_ino, logInode);
  EXPECT_EQ(Status(data.settings).st_ino, settingsInode);
  EXPECT_EQ(FolderListing(data.folder), (std::set<std::string>{"stats.dat", "conf01.dat"}));
}

// ---- An idle meter does not touch the file.

TEST(HostileDataFolderLinuxTest, AFoldThatChangesNothingWritesNothing) {
  DataFolder data;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(data.log, old);
  const ino_t inode = Status(data.log).st_ino;
  data.saver.Load();
  for (int fold = 0; fold < 3; ++fold) EXPECT_TRUE(data.Fold(0, 0));
  double none = 0;
  EXPECT_FALSE(data.saver.FinishSaving(none, none));
  EXPECT_EQ(fs::last_write_time(data.log), old);
  EXPECT_EQ(Status(data.log).st_ino, inode);

  EXPECT_TRUE(data.Fold(0, 1));
  EXPECT_NE(Status(data.log).st_ino, inode) << "a change is written";
  EXPECT_EQ(ReadWholeFile(data.log), "2024-03-04 200 20\r\r\n2024-03-05 300 31\r\r\n");
}

// ---- What a killed save leaves is swept at the next start; a file of such
// a name that no save left stays.

// Saves `file` in a child that the kernel kills part-way through the write,
// as a file size limit does: -1, the child's end by a signal.
int KillASaveOf(const fs::path& file) {
  return RunInChild([&] {
    const rlimit noCore{0, 0};
    const rlimit tenBytes{10, 10};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &tenBytes) != 0) return 1;
    signal(SIGXFSZ, SIG_DFL);
    ReplaceFileContents(file, std::string(1000, 'x'));
    return 2;
  });
}

// As if this program had started after them.
void AgeAllBut(const fs::path& folder, const std::set<std::string>& spared) {
  const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& name : FolderListing(folder)) {
    if (!spared.contains(name)) fs::last_write_time(folder / name, stale);
  }
}

TEST(HostileDataFolderLinuxTest, WhatKilledSavesOfEachFileLeftIsSweptAtTheNextStart) {
  DataFolder data;
  for (const char* name : {"stats.dat", "conf01.dat", "flowtally.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(KillASaveOf(data.folder / name), -1) << "the save was not killed";
  }
  ASSERT_EQ(FolderListing(data.folder).size(), 2u + 3u) << "each killed save leaves its temporary";
  AgeAllBut(data.folder, {"stats.dat", "conf01.dat"});

  SweepDataFolder(data.folder);

  EXPECT_EQ(FolderListing(data.folder), (std::set<std::string>{"stats.dat", "conf01.dat"}));
  EXPECT_EQ(ReadWholeFile(data.log), kOldLog);
}

TEST(HostileDataFolderLinuxTest, ASecondNameOfAFileIsNoTemporary) {
  DataFolder data;
  fs::create_hard_link(data.log, data.folder / ".stats.dat.Ab3xY9.saving");
  AgeAllBut(data.folder, {});
  SweepDataFolder(data.folder);
  EXPECT_EQ(FolderListing(data.folder), (std::set<std::string>{"stats.dat", "conf01.dat", ".stats.dat.Ab3xY9.saving"}));
}

// Root's meter sweeps what a save leaves in a user's folder (the folder
// owner's, or root's until the save gave it away), and nobody else's.
TEST(HostileDataFolderLinuxTest, AsRootTheSweepTakesOnlyTheFolderOwnersAndRootsTemporaries) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a run as root over a user's folder";
  DataFolder data;
  ASSERT_EQ(chown(data.folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  const struct {
    const char* name;
    uid_t owner;
    bool swept;
  } cases[] = {
      {".stats.dat.Ab3xY9.saving", kNobodyUser, true},
      {".conf01.dat.zZ9kQ1.saving", 0, true},
      {".flowtally.ini.000000.saving", 4242, false},
  };
  std::set<std::string> kept{"stats.dat", "conf01.dat"};
  for (const auto& row : cases) {
    WriteWholeFile(data.folder / row.name, "x");
    ASSERT_EQ(chown((data.folder / row.name).c_str(), row.owner, kNobodyGroup), 0);
    if (!row.swept) kept.insert(row.name);
  }
  AgeAllBut(data.folder, {"stats.dat", "conf01.dat"});
  SweepDataFolder(data.folder);
  EXPECT_EQ(FolderListing(data.folder), kept);
}

}  // namespace
