#include <gtest/gtest.h>

#include "store/DataFolder.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

TEST(DataFolderTest, CreatesTheWholePath) {
  TempDir dir;
  const auto folder = dir.path() / "a" / "b" / "Flowtally";
  ::testing::internal::CaptureStderr();
  CreateDataFolder(folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  CreateDataFolder(folder);  // already there: nothing happens
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing said while all goes well";

  // Cannot be made: left to the saves, which try again each time; said once.
  WriteWholeFile(dir.path() / "file", "x");
  const auto blocked = dir.path() / "file" / "Flowtally";
  ::testing::internal::CaptureStderr();
  CreateDataFolder(blocked);
  CreateDataFolder(blocked);
  EXPECT_FALSE(std::filesystem::exists(blocked));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "flowtally: cannot create the data folder " + blocked.string() + ": Not a directory\n");
}

}  // namespace
