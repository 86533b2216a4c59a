#include <gtest/gtest.h>

#include "store/DataFolder.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

TEST(DataFolderWindowsTest, UnderAppDataElseTheRootOfDriveC) {
  {
    ScopedEnv appData("APPDATA", "C:\\Users\\user1\\AppData\\Roaming");
    EXPECT_EQ(GetDataFolder().wstring(), L"C:\\Users\\user1\\AppData\\Roaming\\Flowtally");
  }
  {
    ScopedEnv appData("APPDATA", nullptr);
    EXPECT_EQ(GetDataFolder().wstring(), L"C:\\");
    EXPECT_EQ((GetDataFolder() / kDayLogFileName).wstring(), L"C:\\stats.dat");
  }
}

}  // namespace
