#include <string>

#include <gtest/gtest.h>

#include "store/UserSettingsFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

// Saves in a child that has given up root, so that file permissions apply;
// its status is 1 when the save failed.
int SaveUnprivileged(const fs::path& file) {
  return RunInChild([&] {
    if (!DropRoot()) return 100;
    return WriteUserSettings(file, UserSettings{20, 0, 90, false, {}}) ? 1 : 0;
  });
}

struct ProtectedCase {
  const char* name;
  fs::perms fileMode;
};

TEST(UserSettingsFileTest, AFileThatCannotBeWrittenOrReadIsLeftAsItIs) {
  const ProtectedCase cases[] = {
      {"write-protected", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
      // Writable but unreadable: a save would lose the keys it cannot see.
      {"unreadable", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write},
  };
  for (const ProtectedCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path file = dir.path() / "flowtally.ini";
    const std::string old = "[General]\nmonthStartDay=7\nfutureKey=1\n";
    WriteWholeFile(file, old);
    fs::permissions(file, row.fileMode);
    EXPECT_EQ(SaveUnprivileged(file), 1);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadWholeFile(file), old);
  }
}

}  // namespace
