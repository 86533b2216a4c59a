#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/DiagnosticsLog.h"
#include "support/TempDir.h"

using namespace flowtally::platform;
namespace fs = std::filesystem;

namespace {

// "YYYY-MM-DD HH:MM:SS " before each line's text.
constexpr std::size_t kTimeWidth = 20;

TEST(DiagnosticsLog, EachLineGoesToTheEndAfterItsTimeAndNothingIsMadeBeforeTheFirst) {
  TempDir dir;
  const fs::path file = dir.path() / "state" / "flowtally" / "flowtally.log";
  DiagnosticsLog log(file);
  EXPECT_FALSE(fs::exists(dir.path() / "state"));
  log.Append("flowtally: one");
  log.Append("flowtally: two");
  const std::string text = ReadWholeFile(file);
  ASSERT_EQ(text.size(), 2 * kTimeWidth + 30) << text;
  EXPECT_EQ(text.substr(kTimeWidth, 15), "flowtally: one\n");
  EXPECT_EQ(text.substr(2 * kTimeWidth + 15), "flowtally: two\n");
  EXPECT_EQ(text[4], '-');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DiagnosticsLog, ALogThatWouldPassItsLimitTurnsOverAndKeepsTheOneBefore) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.log";
  DiagnosticsLog log(file, 100);
  for (int i = 0; i < 10; ++i) log.Append("line " + std::to_string(i) + std::string(20, '.'));  // 47 bytes each
  const std::string newest = ReadWholeFile(file);
  const std::string before = ReadWholeFile(fs::path(file) += ".1");
  EXPECT_LE(newest.size(), 100u);
  EXPECT_LE(before.size(), 100u);
  EXPECT_NE(newest.find("line 9"), std::string::npos) << newest;
  EXPECT_NE(before.find("line 7"), std::string::npos) << before;
  EXPECT_FALSE(fs::exists(fs::path(file) += ".2"));
}

TEST(DiagnosticsLog, ItsPlaceFollowsXdgStateHome) {
  const ScopedEnv home("HOME", "/home/someone");
  {
    const ScopedEnv state("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(DiagnosticsLogFile(), "/var/state/flowtally/flowtally.log");
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/state"}) {
    const ScopedEnv state("XDG_STATE_HOME", unusable);
    EXPECT_EQ(DiagnosticsLogFile(), "/home/someone/.local/state/flowtally/flowtally.log");
  }
}

TEST(DiagnosticsLog, StandardErrorIsTheJournalOnlyWhenJournalStreamNamesIt) {
  struct stat status {};
  ASSERT_EQ(fstat(STDERR_FILENO, &status), 0);
  const std::string stream = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  {
    const ScopedEnv journal("JOURNAL_STREAM", stream.c_str());
    EXPECT_TRUE(StandardErrorIsTheJournal());
  }
  {
    // Inherited from a service that started the program with another standard error.
    const ScopedEnv journal("JOURNAL_STREAM", (stream + "1").c_str());
    EXPECT_FALSE(StandardErrorIsTheJournal());
  }
  const ScopedEnv none("JOURNAL_STREAM", nullptr);
  EXPECT_FALSE(StandardErrorIsTheJournal());
}

}  // namespace
