#include <gtest/gtest.h>

#include "platform/DataFolderOwner.h"
#include "support/ProcessEventsUntil.h"
#include "support/TempDir.h"

using namespace flowtally::util;
using namespace flowtally::platform;

namespace {

// Owners in one process stand for copies of the program: the lock is taken
// per open file, so a second owner here meets the first one's lock.
struct DataFolderOwnerTest : ::testing::Test {
  TempDir folder;
};

TEST_F(DataFolderOwnerTest, OneOwnerPerFolderAndASecondStartBringsTheFirstForward) {
  DataFolderOwner first(folder.path());
  ASSERT_TRUE(first.Claim());
  first.TakeRequests();
  int requests = 0;
  QObject::connect(&first, &DataFolderOwner::comeForwardRequested, [&] { ++requests; });

  DataFolderOwner second(folder.path());
  EXPECT_FALSE(second.Claim());
  EXPECT_TRUE(second.AskOwnerToComeForward());
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests == 1; }));
}

TEST_F(DataFolderOwnerTest, OtherFoldersAreOwnedApartAndAFolderIsFreeAgainOnceItsOwnerWent) {
  TempDir other;
  auto first = std::make_unique<DataFolderOwner>(folder.path());
  ASSERT_TRUE(first->Claim());
  DataFolderOwner elsewhere(other.path());
  EXPECT_TRUE(elsewhere.Claim());
  first.reset();
  DataFolderOwner next(folder.path());
  EXPECT_TRUE(next.Claim()) << "the lock outlived its owner";
}

// Taking such a folder for another meter's would end every start with
// status 0 and count nothing.
TEST_F(DataFolderOwnerTest, AFolderThatCannotHoldTheLockIsRunWithoutIt) {
  std::filesystem::create_directory(folder.path() / "flowtally.lock");
  DataFolderOwner owner(folder.path());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(owner.Claim());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("running without it"), std::string::npos);
}

TEST_F(DataFolderOwnerTest, ASocketLeftByAnOwnerThatDiedIsTakenOver) {
  WriteWholeFile(folder.path() / "flowtally.socket", "");
  DataFolderOwner owner(folder.path());
  ASSERT_TRUE(owner.Claim());
  owner.TakeRequests();
  int requests = 0;
  QObject::connect(&owner, &DataFolderOwner::comeForwardRequested, [&] { ++requests; });
  EXPECT_TRUE(DataFolderOwner(folder.path()).AskOwnerToComeForward());
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests == 1; }));
}

}  // namespace
