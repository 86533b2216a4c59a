#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "HostileDataFolder.h"
#include "store/SaveTemporaries.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

// ---- Damaged but recoverable logs keep every good day through a fold.

struct RecoveryCase {
  const char* fixture;
  std::time_t today;
  const char* logAfterFold;  // after a fold of 1 and 2 bytes
};

TEST(HostileDataFolderTest, RecoverableDamageKeepsEveryGoodDayThroughTheNextFold) {
  const RecoveryCase cases[] = {
      {"zero-blocks.dat", StartOfDay(2024, 3, 5),
       "2024-03-03 100 10\r\r\n2024-03-04 200 20\r\r\n2024-03-05 301 32\r\r\n"},
      {"inline-zero.dat", StartOfDay(2024, 3, 5),
       "2024-03-03 100 10\r\r\n2024-03-04 200 20\r\r\n2024-03-05 301 32\r\r\n"},
      {"cr-only.dat", StartOfDay(2024, 3, 5),
       "2024-03-03 100 10\r\r\n2024-03-04 200 20\r\r\n2024-03-05 301 32\r\r\n"},
      // The mark stands before the first day, which is today.
      {"byte-order-mark.dat", StartOfDay(2024, 3, 3),
       "2024-03-03 101 12\r\r\n2024-03-04 200 20\r\r\n2024-03-05 300 30\r\r\n"},
  };
  for (const RecoveryCase& row : cases) {
    SCOPED_TRACE(row.fixture);
    DataFolder data;
    fs::copy_file(fs::path(FLOWTALLY_STORE_FIXTURES) / row.fixture, data.log, fs::copy_options::overwrite_existing);
    data.clock.now = row.today;
    data.saver.Load();
    EXPECT_TRUE(data.Fold(1, 2));
    EXPECT_EQ(ReadWholeFile(data.log), row.logAfterFold);
    EXPECT_EQ(data.reports, 0);
  }
}

// ---- Temporaries of killed saves go at the next start, of each file saved
// through them; a save's running now, and a user's files of like names, stay.

TEST(HostileDataFolderTest, TheSweepRemovesTheTemporariesOfKilledSavesAndNothingElse) {
  DataFolder data;
  const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto make = [&](const std::string& name, bool old) {
    WriteWholeFile(data.folder / name, std::string(1000, 'x'));
    if (old) fs::last_write_time(data.folder / name, stale);
  };
  make(".stats.dat.Ab3xY9.saving", true);
  make(".conf01.dat.zZ9kQ1.saving", true);
  make(".flowtally.ini.000000.saving", true);
  make(".stats.dat.Fresh1.saving", false);  // a save of a copy starting now
  // A user's own files.
  const std::set<std::string> users{".stats.dat.backup", ".flowtally.ini.backup", ".stats.dat.Ab3xY9",
                                    ".stats.dat.ab.saving", ".stats.dat.Ab3xY9x.saving", ".stats.dat.Ab-xY9.saving",
                                    ".stats.dat.Ab3xY9.saving.old", ".other.dat.Ab3xY9.saving", "notes.txt"};
  for (const std::string& name : users) make(name, true);
  fs::create_directory(data.folder / ".stats.dat.Folder.saving");
  std::set<std::string> kept = users;
  kept.insert({"stats.dat", "conf01.dat", ".stats.dat.Fresh1.saving", ".stats.dat.Folder.saving"});
#ifndef _WIN32
  fs::create_symlink("notes.txt", data.folder / ".stats.dat.Link01.saving");
  kept.insert(".stats.dat.Link01.saving");
#endif

  SweepDataFolder(data.folder);

  EXPECT_EQ(FolderListing(data.folder), kept);
}

}  // namespace
