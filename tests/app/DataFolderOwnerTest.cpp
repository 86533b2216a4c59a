#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "platform/DataFolderOwner.h"
#include "support/ChildProcess.h"
#include "support/ProcessEventsUntil.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

namespace fs = std::filesystem;

namespace {

// Owners in one process stand for copies of the program: the folder's name
// is held per socket and its lock per open folder, so a second owner here
// meets the first one's guard.
struct DataFolderOwnerTest : ::testing::Test {
  TempDir dir;
  fs::path folder = dir.path() / "Flowtally";
  DataFolderOwnerTest() { fs::create_directory(folder); }
};

TEST_F(DataFolderOwnerTest, OneOwnerPerFolderAndASecondStartBringsTheFirstForward) {
  DataFolderOwner first(folder);
  ASSERT_TRUE(first.Claim());
  int requests = 0;
  QObject::connect(&first, &DataFolderOwner::comeForwardRequested, [&] { ++requests; });

  EXPECT_FALSE(DataFolderOwner(folder).Claim());
  // A request made while the owner was still starting waits for it.
  first.TakeRequests();
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests == 1; }));
  EXPECT_FALSE(DataFolderOwner(folder).Claim());
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests == 2; }));
}

TEST_F(DataFolderOwnerTest, OtherFoldersAreOwnedApartAndAFolderIsFreeAgainOnceItsOwnerWent) {
  TempDir other;
  auto first = std::make_unique<DataFolderOwner>(folder);
  ASSERT_TRUE(first->Claim());
  DataFolderOwner elsewhere(other.path());
  EXPECT_TRUE(elsewhere.Claim());
  first.reset();
  DataFolderOwner next(folder);
  EXPECT_TRUE(next.Claim()) << "the guard outlived its owner";
}

struct FolderChange {
  const char* name;
  // Done while the first meter runs; returns the path the second start is given.
  std::function<fs::path(const fs::path& folder)> change;
};

// No file the guard depends on: whatever a user does to the folder while a
// meter runs, a second start finds it owned and brings the first forward.
TEST_F(DataFolderOwnerTest, TheGuardHoldsWhateverIsDoneToTheFolder) {
  const FolderChange changes[] = {
      {"every file in it deleted",
       [](const fs::path& at) {
         for (const fs::directory_entry& entry : fs::directory_iterator(at)) fs::remove_all(entry.path());
         return at;
       }},
      {"removed and made again",
       [](const fs::path& at) {
         fs::remove_all(at);
         fs::create_directory(at);
         return at;
       }},
      {"moved away and another made in its place",
       [](const fs::path& at) {
         fs::rename(at, at.string() + ".moved");
         fs::create_directory(at);
         return at;
       }},
      {"reached through a symbolic link",
       [](const fs::path& at) {
         fs::create_directory_symlink(at, at.string() + ".link");
         return fs::path(at.string() + ".link");
       }},
  };
  for (const FolderChange& row : changes) {
    SCOPED_TRACE(row.name);
    TempDir base;
    const fs::path at = base.path() / "Flowtally";
    fs::create_directory(at);
    DataFolderOwner first(at);
    ASSERT_TRUE(first.Claim());
    first.TakeRequests();
    int requests = 0;
    QObject::connect(&first, &DataFolderOwner::comeForwardRequested, [&] { ++requests; });
    WriteWholeFile(at / "stats.dat", "2024-03-05 1 2\r\r\n");

    const fs::path secondPath = row.change(at);
    EXPECT_FALSE(DataFolderOwner(secondPath).Claim()) << "a second meter started beside the first";
    EXPECT_TRUE(ProcessEventsUntil([&] { return requests == 1; }));
  }
}

// A run as root over a user's folder leaves nothing of its guard there, and
// while the user's meter runs, root's start is the second one too.
TEST_F(DataFolderOwnerTest, ARunAsRootNeverTakesTheGuardAwayFromTheUsersMeters) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the case is a run as root over a user's folder";
  ASSERT_EQ(chown(dir.path().c_str(), kNobodyUser, kNobodyGroup), 0);
  ASSERT_EQ(chown(folder.c_str(), kNobodyUser, kNobodyGroup), 0);
  {
    DataFolderOwner asRoot(folder);
    ASSERT_TRUE(asRoot.Claim());
    // What an older meter as root left: files the user cannot open.
    for (const char* name : {"flowtally.lock", "flowtally.socket"}) {
      WriteWholeFile(folder / name, "");
      fs::permissions(folder / name, fs::perms(0600));
    }
  }
  testing::internal::CaptureStderr();
  // Kept until the child ends.
  const HoldingChild usersMeter([&] { return DropRoot() && (new DataFolderOwner(folder))->Claim(); });
  ASSERT_TRUE(usersMeter.Ready()) << "the user's meter did not take its folder";
  EXPECT_EQ(RunAsOrdinaryUser([&] { return DataFolderOwner(folder).Claim() ? 1 : 0; }), 0)
      << "a second meter of the user started";
  EXPECT_FALSE(DataFolderOwner(folder).Claim()) << "root's meter started beside the user's";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing to say: the guard holds whole";
}

}  // namespace
