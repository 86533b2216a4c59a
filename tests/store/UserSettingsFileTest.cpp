#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store/UserSettingsFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  UserSettings expected;
};

constexpr UserSettings kDefaults{};

UserSettings With(int startDay, uint64_t limit, int warn, bool ipv6, Units units = {}) {
  return {startDay, limit, warn, ipv6, units};
}

constexpr Units kBytes1000{RateUnit::Bytes, UnitBase::Decimal};

TEST(UserSettingsFileTest, ReaderTable) {
  const ReadCase cases[] = {
      {"no file", std::nullopt, kDefaults},
      {"empty file", "", kDefaults},
      {"every key",
       "[General]\nmonthStartDay=15\nmonthlyLimitBytes=10737418240\nwarnPercent=75\ncountIpv6=true\n",
       With(15, 10737418240u, 75, true)},
      {"CR LF lines and blanks around the equals sign",
       "[General]\r\nmonthStartDay = 28\r\nwarnPercent = 100\r\n", With(28, 0, 100, false)},
      {"keys outside [General] do not count", "[Other]\nmonthStartDay=15\n", kDefaults},
      {"lowest values", "[General]\nmonthStartDay=1\nmonthlyLimitBytes=0\nwarnPercent=1\ncountIpv6=false\n",
       With(1, 0, 1, false)},
      {"largest limit", "[General]\nmonthlyLimitBytes=18446744073709551615\n",
       With(1, 18446744073709551615u, 90, false)},
      {"out of range", "[General]\nmonthStartDay=29\nmonthlyLimitBytes=18446744073709551616\nwarnPercent=101\n",
       kDefaults},
      {"zeros out of range", "[General]\nmonthStartDay=0\nwarnPercent=0\n", kDefaults},
      {"negative", "[General]\nmonthStartDay=-5\nmonthlyLimitBytes=-1\nwarnPercent=-90\n", kDefaults},
      {"not numbers",
       "[General]\nmonthStartDay=abc\nmonthlyLimitBytes=10GB\nwarnPercent=90%\ncountIpv6=yes\n", kDefaults},
      {"empty values", "[General]\nmonthStartDay=\nmonthlyLimitBytes=\nwarnPercent=\ncountIpv6=\n", kDefaults},
      {"fractions and signs", "[General]\nmonthStartDay=1.5\nmonthlyLimitBytes=+100\nwarnPercent=5e1\n",
       kDefaults},
      {"a list is no number", "[General]\nmonthStartDay=3, 4\n", kDefaults},
      {"one bad value leaves the others", "[General]\nmonthStartDay=99\nwarnPercent=50\n", With(1, 0, 50, false)},
      {"units", "[General]\nrateUnit=bytes\nunitBase=1000\n", With(1, 0, 90, false, kBytes1000)},
      {"the default units written out", "[General]\nrateUnit=bits\nunitBase=1024\n", kDefaults},
      {"other words for units", "[General]\nrateUnit=Bytes\nunitBase=1e3\n", kDefaults},
      {"one unit alone", "[General]\nunitBase=1000\n", With(1, 0, 90, false, {RateUnit::Bits, UnitBase::Decimal})},
      {"not an INI file at all", std::string("\0\1\2garbage\xff=\n=\n[", 17), kDefaults},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    if (row.file) WriteWholeFile(file, *row.file);
    EXPECT_EQ(ReadUserSettings(file), row.expected);
  }
}

TEST(UserSettingsFileTest, WritesEveryKeyUnderGeneral) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  ASSERT_FALSE(WriteUserSettings(file, With(15, 10737418240u, 75, true)));
  EXPECT_EQ(ReadWholeFile(file),
            "[General]\ncountIpv6=true\nmonthStartDay=15\nmonthlyLimitBytes=10737418240\nrateUnit=bits\n"
            "unitBase=1024\nwarnPercent=75\n");
  EXPECT_EQ(ReadUserSettings(file), With(15, 10737418240u, 75, true));
  ASSERT_FALSE(WriteUserSettings(file, With(15, 10737418240u, 75, true, kBytes1000)));
  EXPECT_EQ(ReadUserSettings(file), With(15, 10737418240u, 75, true, kBytes1000));
  EXPECT_NE(ReadWholeFile(file).find("rateUnit=bytes\nunitBase=1000\n"), std::string::npos);
}

TEST(UserSettingsFileTest, UnknownKeysAndSectionsAreKeptOnWrite) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  WriteWholeFile(file,
                 "[General]\nmonthStartDay=99\nfutureKey=kept value\n\n[Window]\nwidth=300\n");
  ASSERT_FALSE(WriteUserSettings(file, With(5, 1000, 80, false)));
  const std::string written = ReadWholeFile(file);
  EXPECT_NE(written.find("futureKey=kept value\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[Window]\nwidth=300\n"), std::string::npos) << written;
  EXPECT_NE(written.find("monthStartDay=5\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("monthStartDay=99"), std::string::npos) << written;
  EXPECT_EQ(ReadUserSettings(file), With(5, 1000, 80, false));
}

// A second save right after the first, with a file of the same size, must be
// read back as written: nothing of the first may linger in a cache.
TEST(UserSettingsFileTest, EachReadSeesTheLastWrite) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  for (int day = 10; day <= 20; ++day) {
    ASSERT_FALSE(WriteUserSettings(file, With(day, 0, 90, false)));
    EXPECT_EQ(ReadUserSettings(file).monthStartDay, day);
  }
}

// Saves in a child that has given up root, so that file permissions apply;
// its status is 1 when the save failed.
int SaveUnprivileged(const fs::path& file) {
  return RunInChild([&] {
    if (!DropRoot()) return 100;
    return WriteUserSettings(file, With(20, 0, 90, false)) ? 1 : 0;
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
