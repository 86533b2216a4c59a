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

TEST(DataFolderLinuxTest, ChosenFromTheEnvironment) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string accountHome = account->pw_dir;
  const FolderCase cases[] = {
      {"/win/AppData", "/xdg", "/home/u", "/win/AppData/Flowtally"},
      {"", "/xdg", "/home/u", "/xdg/Flowtally"},
      {"AppData", "/xdg", "/home/u", "/xdg/Flowtally"},
      {"./AppData", nullptr, "/home/u", "/home/u/.local/share/Flowtally"},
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

}  // namespace
