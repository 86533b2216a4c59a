#include <cerrno>
#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "store/AtomicFile.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

// The save is durable without syncing the folder, which Windows will not open.
TEST(AtomicFileTest, ASaveThatWroteTheFileSaysSo) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  EXPECT_EQ(ReplaceFileContents(file, "2024-03-05 1 2\r\r\n"), std::error_code());
  EXPECT_EQ(ReadWholeFile(file), "2024-03-05 1 2\r\r\n");
  EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"});
}

// Windows' C run-time will not rename over a file that is there.
TEST(AtomicFileTest, EverySaveReplacesTheOneBefore) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  for (const std::string bytes : {"first", "second, longer", "", "last"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(ReplaceFileContents(file, bytes), std::error_code());
    EXPECT_EQ(ReadWholeFile(file), bytes);
    EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"}) << "no temporary file left behind";
  }
}

// An errno value read as one: on Windows the system category would take it
// for a Win32 code of another meaning.
TEST(AtomicFileTest, AFolderInThePlaceOfTheFileIsRefusedAsOne) {
  TempDir dir;
  const fs::path file = dir.path() / "stats.dat";
  fs::create_directory(file);
  const std::error_code error = ReplaceFileContents(file, "bytes");
  EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory));
  EXPECT_EQ(error.message(), std::generic_category().message(EISDIR));
  EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
