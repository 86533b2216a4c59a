#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/DataFolder.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

struct FolderCase {
  const char* appData;  // null: unset
  const char* xdgDataHome;
  const char* home;
  std::string folder;
};

TEST(DataFolderTest, ChosenFromTheEnvironment) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string accountHome = account->pw_dir;
  const FolderCase cases[] = {
      {"/win/AppData", "/xdg", "/home/u", "/win/AppData/Flowtally"},
      {"", "/xdg", "/home/u", "/xdg/Flowtally"},
      {nullptr, "/xdg/data", "/home/u", "/xdg/data/Flowtally"},
      {nullptr, "relative/data", "/home/u", "/home/u/.local/share/Flowtally"},
      {nullptr, "", "/home/u", "/home/u/.local/share/Flowtally"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/Flowtally"},
      {nullptr, nullptr, nullptr, accountHome + "/.local/share/Flowtally"},
  };
  for (const FolderCase& row : cases) {
    SCOPED_TRACE(row.folder);
    ScopedEnv appData("APPDATA", row.appData);
    ScopedEnv xdgDataHome("XDG_DATA_HOME", row.xdgDataHome);
    ScopedEnv home("HOME", row.home);
    EXPECT_EQ(GetDataFolder(), std::filesystem::path(row.folder));
  }
}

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
