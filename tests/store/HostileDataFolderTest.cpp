#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "HostileDataFolder.h"
#include "store/AtomicFile.h"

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

// ---- Temporaries of killed saves go at the next start; those of a save
// running now stay.

TEST(HostileDataFolderTest, StaleTemporariesAreSweptAndFreshOnesKept) {
  DataFolder data;
  const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto make = [&](const std::string& name, bool old) {
    WriteWholeFile(data.folder / name, std::string(1000, 'x'));
    if (old) fs::last_write_time(data.folder / name, stale);
  };
  make(".stats.dat.Ab3xY9", true);
  make(".stats.dat.000000", true);
  make(".conf01.dat.zZ9kQ1", true);
  make(".stats.dat.Fresh1", false);   // a save of a copy starting now
  make(".stats.dat.ab", true);        // not of the pattern
  make(".stats.dat.Ab3xY9x", true);
  make(".other.dat.Ab3xY9", true);
  make("notes.txt", true);
  fs::create_directory(data.folder / ".stats.dat.Folder");
  std::set<std::string> kept{"stats.dat", "conf01.dat", ".stats.dat.Fresh1", ".stats.dat.ab", ".stats.dat.Ab3xY9x",
                             ".other.dat.Ab3xY9", "notes.txt", ".stats.dat.Folder"};
#ifndef _WIN32
  fs::create_symlink("notes.txt", data.folder / ".stats.dat.Link01");
  kept.insert(".stats.dat.Link01");
#endif

  data.saver.Load();
  RemoveStaleTemporaries(data.settings);

  EXPECT_EQ(FolderListing(data.folder), kept);
  EXPECT_EQ(data.table.size(), 2u);
}

}  // namespace
