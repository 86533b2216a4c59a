#include <string>

#include <gtest/gtest.h>

#include "store/ReadFile.h"
#include "support/TempDir.h"

using namespace flowtally::store;
using namespace std::string_literals;

namespace {

// In text mode Windows' C run-time folds CR LF into LF and stops at ^Z.
TEST(ReadFileTest, TheBytesComeBackAsTheyAre) {
  TempDir dir;
  const auto file = dir.path() / "stats.dat";
  const std::string bytes = "a\r\nb\r\r\nc\x1A" "d\0e"s;
  WriteWholeFile(file, bytes);
  const FileRead read = ReadDataFile(file);
  ASSERT_EQ(read.outcome, FileRead::Outcome::Read) << read.error.message();
  EXPECT_EQ(read.bytes, bytes);
}

TEST(ReadFileTest, AMissingFileIsMissing) {
  TempDir dir;
  const FileRead read = ReadDataFile(dir.path() / "stats.dat");
  EXPECT_EQ(read.outcome, FileRead::Outcome::Missing);
  EXPECT_EQ(read.bytes, "");
}

}  // namespace
