#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/UserSettingsFile.h"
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
    EXPECT_EQ(ReadUserSettings(file).settings, row.expected);
  }
}

TEST(UserSettingsFileTest, WritesEveryKeyUnderGeneral) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  ASSERT_FALSE(WriteUserSettings(file, With(15, 10737418240u, 75, true)));
  EXPECT_EQ(ReadWholeFile(file),
            "[General]\ncountIpv6=true\nmonthStartDay=15\nmonthlyLimitBytes=10737418240\nwarnPercent=75\n");
  EXPECT_EQ(ReadUserSettings(file).settings, With(15, 10737418240u, 75, true));
  ASSERT_FALSE(WriteUserSettings(file, With(15, 10737418240u, 75, true, kBytes1000)));
  EXPECT_EQ(ReadUserSettings(file).settings, With(15, 10737418240u, 75, true, kBytes1000));
  EXPECT_NE(ReadWholeFile(file).find("rateUnit=bytes\nunitBase=1000\n"), std::string::npos);
  ASSERT_FALSE(WriteUserSettings(file, With(15, 10737418240u, 75, true)));
  EXPECT_EQ(ReadUserSettings(file).settings, With(15, 10737418240u, 75, true)) << "the units back to their defaults";
  EXPECT_NE(ReadWholeFile(file).find("rateUnit=bits\nunitBase=1024\n"), std::string::npos);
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
  EXPECT_EQ(ReadUserSettings(file).settings, With(5, 1000, 80, false));
}

// The place is kept beside the settings: each save leaves the other's keys.
TEST(UserSettingsFileTest, ThePlaceAndItsCheckBoxBesideTheSettings) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  EXPECT_EQ(ReadUserSettings(file).place, std::nullopt);
  ASSERT_FALSE(WriteUserSettings(file, With(5, 0, 90, false)));
  EXPECT_EQ(ReadWholeFile(file).find("rememberPosition"), std::string::npos) << "off, as by default, adds no key";
  UserSettings remembering = With(5, 0, 90, false);
  remembering.rememberPosition = true;
  ASSERT_FALSE(WriteUserSettings(file, remembering));
  ASSERT_FALSE(WriteMeterPlace(file, {-1280, 40, 400}));
  EXPECT_EQ(ReadUserSettings(file).place, (MeterPlace{-1280, 40, 400}));
  EXPECT_EQ(ReadUserSettings(file).settings, remembering);
  ASSERT_FALSE(WriteUserSettings(file, With(6, 0, 90, false)));
  EXPECT_EQ(ReadUserSettings(file).place, (MeterPlace{-1280, 40, 400}));
  EXPECT_FALSE(ReadUserSettings(file).settings.rememberPosition);
  EXPECT_NE(ReadWholeFile(file).find("rememberPosition=false\n"), std::string::npos);
}

// A bad key's value is refused, said and kept through a save of the
// settings; the meter's next place replaces it.
TEST(UserSettingsFileTest, APlaceReadsOnlyWholeAndABadValueIsRefusedUntilTheNextPlace) {
  const struct {
    const char* file;
    std::optional<MeterPlace> expected;
    std::vector<std::string> refused;  // the keys
  } cases[] = {
      {"[General]\nmeterX=10\nmeterY=-20\nmeterWidth=300\n", MeterPlace{10, -20, 300}, {}},
      {"[General]\nmeterX=-2147483648\nmeterY=2147483647\nmeterWidth=1\n",
       MeterPlace{-2147483648, 2147483647, 1}, {}},
      {"[General]\nmeterX=10\nmeterY=20\n", std::nullopt, {}},
      {"[General]\nmeterX=10\nmeterY=20\nmeterWidth=0\n", std::nullopt, {"meterWidth"}},
      {"[General]\nmeterX=10\nmeterY=20\nmeterWidth=-300\n", std::nullopt, {"meterWidth"}},
      {"[General]\nmeterX=1.5\nmeterY=20\nmeterWidth=300\n", std::nullopt, {"meterX"}},
      {"[General]\nmeterX=99999999999\nmeterY=20\nmeterWidth=300\n", std::nullopt, {"meterX"}},
      {"[General]\nmeterX=10\nmeterY=\nmeterWidth=wide\n", std::nullopt, {"meterY", "meterWidth"}},
      {"[General]\nmeterX= 7\nmeterY=\"8\"\nmeterWidth=300 ; wide\n", MeterPlace{7, 8, 300}, {}},
      {"[Window]\nmeterX=10\nmeterY=20\nmeterWidth=300\n", std::nullopt, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    WriteWholeFile(file, row.file);
    testing::internal::CaptureStderr();
    const UserSettingsRead read = ReadUserSettings(file);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.place, row.expected);
    std::vector<std::string> refusedKeys;
    std::string lines;
    for (const RefusedSetting& refused : read.refused) {
      refusedKeys.push_back(refused.key);
      lines += "flowtally: " + file.string() + ": " + refused.key + "=" + ShownValue(refused, 40) + " is refused, " +
               refused.why + ": no place is remembered, and the file keeps the value until the meter keeps a new place\n";
    }
    EXPECT_EQ(refusedKeys, row.refused);
    EXPECT_EQ(said, lines);
    if (row.refused.empty()) continue;

    ASSERT_FALSE(WriteUserSettings(file, With(2, 0, 50, true), read.refused));
    EXPECT_EQ(ReadUserSettings(file).refused, read.refused) << "a save of the settings keeps a bad place";
    ASSERT_FALSE(WriteMeterPlace(file, {60, 70, 251}));
    const UserSettingsRead placed = ReadUserSettings(file);
    EXPECT_EQ(placed.place, (MeterPlace{60, 70, 251}));
    EXPECT_TRUE(placed.refused.empty());
  }
}

// A second save right after the first, with a file of the same size, must be
// read back as written: nothing of the first may linger in a cache.
TEST(UserSettingsFileTest, EachReadSeesTheLastWrite) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  for (int day = 10; day <= 20; ++day) {
    ASSERT_FALSE(WriteUserSettings(file, With(day, 0, 90, false)));
    EXPECT_EQ(ReadUserSettings(file).settings.monthStartDay, day);
  }
}

// Files that earlier versions wrote through Qt's own INI writer read as they
// did then, and saving the same settings gives the same bytes back.
TEST(UserSettingsFileTest, FilesQtsWriterMadeReadAndRewriteAlike) {
  const struct {
    const char* fixture;
    UserSettings expected;
  } cases[] = {
      {"qsettings-defaults.ini", kDefaults},
      {"qsettings-every-key.ini", With(15, 10737418240u, 75, true)},
      {"qsettings-other-keys.ini", With(28, 0, 100, false)},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.fixture);
    const fs::path fixture = fs::path(FLOWTALLY_STORE_FIXTURES) / row.fixture;
    EXPECT_EQ(ReadUserSettings(fixture).settings, row.expected);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    WriteWholeFile(file, ReadWholeFile(fixture));
    ASSERT_FALSE(WriteUserSettings(file, row.expected));
    EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(fixture));
  }
}

TEST(UserSettingsFileTest, QuotesCommentsAndKeysBeforeAnyHeader) {
  const ReadCase cases[] = {
      {"quoted values", "[General]\nmonthStartDay=\"15\"\ncountIpv6=\"true\"\n", With(15, 0, 90, true)},
      {"a semicolon ends an unquoted value", "[General]\nwarnPercent=50 ; half\n", With(1, 0, 50, false)},
      {"comment lines", "; monthStartDay=15\n[General]\n# warnPercent=50\nmonthStartDay=3\n", With(3, 0, 90, false)},
      {"keys before any header are [General]'s", "monthStartDay=4\n[Other]\nwarnPercent=50\n", With(4, 0, 90, false)},
      {"the last of a key twice", "[General]\nmonthStartDay=4\nmonthStartDay=6\n", With(6, 0, 90, false)},
      {"[General] again after another section", "[Other]\nx=1\n[General]\nwarnPercent=60\n", With(1, 0, 60, false)},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    WriteWholeFile(file, *row.file);
    EXPECT_EQ(ReadUserSettings(file).settings, row.expected);
  }
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* after;
};

TEST(UserSettingsFileTest, WritesInPlaceAndKeepsEverythingElse) {
  const WriteCase cases[] = {
      {"comments, blanks and CR LF stay",
       "; my settings\r\n[General]\r\nmonthStartDay = 9\r\n\r\n[Window]\r\nwidth=300\r\n",
       "; my settings\r\n[General]\r\nmonthStartDay=2\r\ncountIpv6=true\r\nmonthlyLimitBytes=0\r\nwarnPercent=90\r\n"
       "\r\n[Window]\r\nwidth=300\r\n"},
      {"no [General]: it comes first",
       "[Window]\nwidth=300",
       "[General]\ncountIpv6=true\nmonthStartDay=2\nmonthlyLimitBytes=0\nwarnPercent=90\n\n[Window]\nwidth=300"},
      {"a last line without its end",
       "[General]\nfutureKey=1",
       "[General]\nfutureKey=1\ncountIpv6=true\nmonthStartDay=2\nmonthlyLimitBytes=0\nwarnPercent=90\n"},
  };
  for (const WriteCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    WriteWholeFile(file, row.before);
    ASSERT_FALSE(WriteUserSettings(file, With(2, 0, 90, true)));
    EXPECT_EQ(ReadWholeFile(file), row.after);
    EXPECT_EQ(ReadUserSettings(file).settings, With(2, 0, 90, true));
  }
}

// Each bad value the file holds is refused: its default is used, it is said
// once on standard error, and the file keeps it when the settings are saved
// with it kept.
TEST(UserSettingsFileTest, EachRefusedValueIsSaidOnceAndKeptAsTheFileHoldsIt) {
  const struct {
    const char* key;
    const char* line;  // as the file holds it
    const char* text;  // the value the reader refused
  } cases[] = {
      {"monthStartDay", "monthStartDay=0", "0"},
      {"monthStartDay", "monthStartDay=29", "29"},
      {"monthStartDay", "monthStartDay=-5", "-5"},
      {"monthStartDay", "monthStartDay=999999999999", "999999999999"},
      {"monthStartDay", "monthStartDay=abc", "abc"},
      {"monthlyLimitBytes", "monthlyLimitBytes=-5", "-5"},
      {"monthlyLimitBytes", "monthlyLimitBytes=18446744073709551616", "18446744073709551616"},
      {"monthlyLimitBytes", "monthlyLimitBytes=1e30", "1e30"},
      {"monthlyLimitBytes", "monthlyLimitBytes=abc", "abc"},
      {"monthlyLimitBytes", "monthlyLimitBytes=\" 1073741824\"", " 1073741824"},
      {"warnPercent", "warnPercent=101", "101"},
      {"warnPercent", "warnPercent=0", "0"},
      {"warnPercent", "warnPercent=-1", "-1"},
      {"countIpv6", "countIpv6=yes", "yes"},
      {"rateUnit", "rateUnit=Bytes", "Bytes"},
      {"rateUnit", "rateUnit=bit", "bit"},
      {"unitBase", "unitBase=1012", "1012"},
      {"unitBase", "unitBase=1000.0", "1000.0"},
      {"rememberPosition", "rememberPosition=on", "on"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    TempDir dir;
    const fs::path file = dir.path() / "flowtally.ini";
    const std::string before = std::string("[General]\n") + row.line + "\n";
    WriteWholeFile(file, before);
    testing::internal::CaptureStderr();
    const UserSettingsRead read = ReadUserSettings(file);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.settings, kDefaults);
    ASSERT_EQ(read.refused.size(), 1u);
    EXPECT_EQ(read.refused[0].key, row.key);
    EXPECT_EQ(read.refused[0].text, row.text);
    const std::string line = "flowtally: " + file.string() + ": " + row.key + "=\"" + row.text + "\" is refused, " +
                             read.refused[0].why +
                             ": its default is used, and the file keeps the value until Options sets it\n";
    EXPECT_EQ(said, line);

    // Saved with other settings, the refused key stays as it was.
    ASSERT_FALSE(WriteUserSettings(file, With(2, 0, 50, true), read.refused));
    const std::string written = ReadWholeFile(file);
    EXPECT_NE(written.find(std::string("\n") + row.line + "\n"), std::string::npos) << written;
    EXPECT_EQ(ReadUserSettings(file).refused, read.refused);
    // Saved without keeping it, the setting's own value replaces it.
    ASSERT_FALSE(WriteUserSettings(file, With(2, 0, 50, true)));
    EXPECT_EQ(ReadUserSettings(file).settings, With(2, 0, 50, true));
  }
}

TEST(UserSettingsFileTest, ARefusedValueIsShownShortAndWithoutControlCharacters) {
  const RefusedSetting refused{"monthStartDay", std::string("a\tb\0c", 5) + std::string(100, 'x'), "why"};
  EXPECT_EQ(ShownValue(refused, 8), "\"a?b?cxxx\"...");
  EXPECT_EQ(ShownValue({"warnPercent", "101", "why"}, 8), "\"101\"");
}

// A file no settings file comes near is refused unread, said once, and never
// written over; one of the bound itself is read, but not made larger.
TEST(UserSettingsFileTest, AFileAboveTheBoundIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const fs::path file = dir.path() / "flowtally.ini";
  const std::string head = "[General]\nmonthStartDay=15\n;";
  std::string bytes = head + std::string(kMaxUserSettingsFileSize - head.size(), 'x');
  WriteWholeFile(file, bytes);
  EXPECT_EQ(ReadUserSettings(file).settings.monthStartDay, 15) << "at the bound";
  EXPECT_EQ(WriteMeterPlace(file, {60, 70, 251}), std::errc::file_too_large);
  EXPECT_EQ(ReadWholeFile(file), bytes) << "made too large to be read again";

  bytes += "x";
  WriteWholeFile(file, bytes);
  testing::internal::CaptureStderr();
  const UserSettingsRead read = ReadUserSettings(file);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read.settings, kDefaults);
  EXPECT_EQ(said, "flowtally: " + file.string() +
                      " is refused, a settings file is at most 1 MiB: the settings start from their defaults and "
                      "the file is never written over: File too large\n");
  EXPECT_EQ(WriteUserSettings(file, With(2, 0, 90, true)), std::errc::file_too_large);
  EXPECT_EQ(WriteUserSettingsKey(file, kLimitAlertsKey, "2024-03-01 warning 1000 90"), std::errc::file_too_large);
  EXPECT_EQ(WriteMeterPlace(file, {60, 70, 251}), std::errc::file_too_large);
  EXPECT_EQ(ReadWholeFile(file), bytes);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path()), {}), std::vector<fs::path>{file})
      << "no temporary left";
}

// A save writes its temporary beside the file, never in the system's
// temporary folder.
TEST(UserSettingsFileTest, ASaveWritesNothingOutsideTheFilesFolder) {
  TempDir dir;
  TempDir systemTemporaries;
  const std::string temporaries = systemTemporaries.path().string();
  // Where Linux and Windows look for the system's temporary folder.
  ScopedEnv tmpdir{"TMPDIR", temporaries.c_str()};
  ScopedEnv tmp{"TMP", temporaries.c_str()};
  ScopedEnv temp{"TEMP", temporaries.c_str()};
  const fs::path file = dir.path() / "flowtally.ini";
  WriteWholeFile(file, "[General]\nfutureKey=" + std::string(100000, 'x') + "\n");
  ASSERT_FALSE(WriteUserSettings(file, With(2, 0, 90, true)));
  ASSERT_FALSE(WriteUserSettingsKey(file, kLimitAlertsKey, "2024-03-01 warning 1000 90"));
  EXPECT_TRUE(fs::is_empty(systemTemporaries.path()));
  EXPECT_EQ(ReadUserSettings(file).limitAlerts, "2024-03-01 warning 1000 90");
  EXPECT_EQ(ReadUserSettings(file).settings, With(2, 0, 90, true));
}

}  // namespace
