#include <sched.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/FolderGuard.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

namespace fs = std::filesystem;

namespace {

// A listening socket on the abstract name, or -1.
int ListenOn(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(FolderGuardTest, TheNameIsTheFoldersRealPath) {
  TempDir dir;
  fs::create_directory(dir.path() / "a");
  fs::create_directory_symlink(dir.path() / "a", dir.path() / "link");
  EXPECT_EQ(FolderGuardName(dir.path() / "link"), FolderGuardName(dir.path() / "a"));
  EXPECT_EQ(FolderGuardName(dir.path() / "a" / ".." / "a"), FolderGuardName(dir.path() / "a"));
  EXPECT_NE(FolderGuardName(dir.path() / "b"), FolderGuardName(dir.path() / "a"));
  EXPECT_EQ(FolderGuardName(dir.path()).substr(0, 10), "flowtally/");
  EXPECT_EQ(FolderGuardName(dir.path()).size(), 26u);
}

// Taking such a folder for another meter's would end every start with
// status 0 and count nothing: the name alone guards it then.
TEST(FolderGuardTest, AFolderThatCannotBeLockedIsGuardedByItsNameAlone) {
  TempDir dir;
  const fs::path folder = dir.path() / "Flowtally";
  fs::create_directory(folder);
  fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  fs::permissions(folder, fs::perms(0300));  // no reading it, so no lock on it
  const int status = RunAsOrdinaryUser([&] {
    FolderGuard meter(folder);
    testing::internal::CaptureStderr();
    const bool taken = meter.Take();
    const std::string said = testing::internal::GetCapturedStderr();
    if (!taken || said.find("cannot open " + folder.string() + " to lock it: Permission denied") == std::string::npos) {
      std::fprintf(stderr, "taken %d, said: %s\n", taken, said.c_str());
      return 1;
    }
    return FolderGuard(folder).Take() ? 2 : 0;
  });
  EXPECT_EQ(status, 0) << "1: not taken, or not said; 2: a second meter started";
}

// Another user may take any abstract name: that blocks no meter, and the
// folder's lock still keeps a second one out.
TEST(FolderGuardTest, ANameHeldByAProcessOfAnotherUserIsNoMeterAndTheFolderLockStillGuards) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a process of another user";
  TempDir dir;
  const std::string name = FolderGuardName(dir.path());
  const HoldingChild squatter([&] { return DropRoot() && ListenOn(name) >= 0; });
  ASSERT_TRUE(squatter.Ready());

  FolderGuard meter(dir.path());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(meter.Take());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is held by a process of user 65534, no meter of this folder: guarded by the folder's lock alone"),
            std::string::npos)
      << said;
  EXPECT_EQ(meter.RequestSocket(), -1);
  EXPECT_FALSE(FolderGuard(dir.path()).Take()) << "a second meter started beside the first";
}

// A meter in a network namespace of its own sees other abstract names.
TEST(FolderGuardTest, AMeterInAnotherNetworkNamespaceMeetsTheFolderLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a network namespace of its own";
  TempDir dir;
  FolderGuard meter(dir.path());
  ASSERT_TRUE(meter.Take());
  const int status = RunInChild([&] {
    if (unshare(CLONE_NEWNET) != 0) return 2;
    return FolderGuard(dir.path()).Take() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "1: a second meter started there; 2: no namespace of its own";
}

TEST(FolderGuardTest, OnlyUsersThatMayRunAMeterOfTheFolderAreHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a request from another user";
  TempDir dir;
  FolderGuard meter(dir.path());
  ASSERT_TRUE(meter.Take());
  // Root's folder: another user's start is no meter of it, and is not heard.
  EXPECT_EQ(RunAsOrdinaryUser([&] { return FolderGuard(dir.path()).Take() ? 1 : 0; }), 0);
  EXPECT_EQ(meter.TakeRequests(), 0);
  EXPECT_FALSE(FolderGuard(dir.path()).Take());
  EXPECT_EQ(meter.TakeRequests(), 1);
  EXPECT_EQ(meter.TakeRequests(), 0) << "each request is taken once";
}

}  // namespace
