#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "store/SettingsFile.h"
#include "support/TempDir.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::store;

namespace {

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  uint32_t address;                 // network byte order
  int32_t flag;
};

TEST(SettingsFileTest, ReaderRules) {
  const ReadCase cases[] = {
      {"no file", std::nullopt, 0, 0},
      {"address and flag on", "167880896 1", Ipv4("192.168.1.10"), 1},
      {"address above 2^31 is unsigned", "3355551936 0", Ipv4("192.168.1.200"), 0},
      {"address only", "167880896", Ipv4("192.168.1.10"), 0},
      {"no digits", "abc 1", 0, 0},
      {"empty", "", 0, 0},
      {"trailing CR LF", "167880896 1\r\n", Ipv4("192.168.1.10"), 1},
      {"trailing text", "167880896 1 and more text", Ipv4("192.168.1.10"), 1},
      {"text glued to the flag", "167880896 1xyz", Ipv4("192.168.1.10"), 1},
      {"largest address", "4294967295 1", Ipv4("255.255.255.255"), 1},
      {"address of 2^32", "4294967296 1", 0, 0},
      {"address beyond 64 bits", "99999999999999999999999 1", 0, 0},
      {"plus signs", "+167880896 +1", Ipv4("192.168.1.10"), 1},
      {"negative address", "-5 1", 0, 0},
      {"negative zero address", "-0 1", 0, 1},
      {"sign without digits", "+ 1", 0, 0},
      {"hex prefix reads 0 then stops", "0x10 1", 0, 0},
      {"leading zeros", "000167880896 01", Ipv4("192.168.1.10"), 1},
      {"white space and line ends first", " \t\r\n\v\f167880896\n\n\t 1", Ipv4("192.168.1.10"), 1},
      {"bad flag", "167880896 abc", Ipv4("192.168.1.10"), 0},
      {"flag with a gap after its sign", "167880896 - 1", Ipv4("192.168.1.10"), 0},
      {"text glued to the address", "167880896x 1", Ipv4("192.168.1.10"), 0},
      {"largest flag", "167880896 2147483647", Ipv4("192.168.1.10"), 2147483647},
      {"flag above int32", "167880896 2147483648", Ipv4("192.168.1.10"), 0},
      {"smallest flag", "167880896 -2147483648", Ipv4("192.168.1.10"), -2147483647 - 1},
      {"flag below int32", "167880896 -2147483649", Ipv4("192.168.1.10"), 0},
      {"a megabyte of digits", std::string(1 << 20, '7'), 0, 0},
      {"a megabyte of zeros before the address", std::string(1 << 20, '0') + "167880896 1",
       Ipv4("192.168.1.10"), 1},
      {"a megabyte of digits in the flag", "167880896 " + std::string(1 << 20, '1'), Ipv4("192.168.1.10"), 0},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const auto file = dir.path() / "conf01.dat";
    if (row.file) WriteWholeFile(file, *row.file);
    const StoredSettings settings = ReadSettingsFile(file);
    EXPECT_EQ(settings.address, row.address);
    EXPECT_EQ(settings.transparentText, row.flag);
  }
}

TEST(SettingsFileTest, AddressIsHeldInNetworkByteOrder) {
  const StoredSettings settings = ParseSettings("167880896 1");
  unsigned char bytes[4];
  std::memcpy(bytes, &settings.address, sizeof bytes);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[1], 168);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 10);
}

TEST(SettingsFileTest, WriterBytesAndRoundTrip) {
  TempDir dir;
  const auto file = dir.path() / "conf01.dat";
  ASSERT_FALSE(WriteSettingsFile(file, {Ipv4("192.168.1.200"), 0}));
  EXPECT_EQ(ReadWholeFile(file), "3355551936 0");
  ASSERT_FALSE(WriteSettingsFile(file, {Ipv4("192.168.1.10"), 1}));
  EXPECT_EQ(ReadWholeFile(file), "167880896 1");

  const StoredSettings values[] = {{0, 0}, {Ipv4("255.255.255.255"), -1}, {Ipv4("10.0.0.1"), 2147483647}};
  for (const StoredSettings& written : values) {
    ASSERT_FALSE(WriteSettingsFile(file, written));
    const StoredSettings read = ReadSettingsFile(file);
    EXPECT_EQ(read.address, written.address);
    EXPECT_EQ(read.transparentText, written.transparentText);
  }
}

TEST(SettingsFileTest, FailedWriteReturnsTheError) {
  TempDir dir;
  const auto directory = dir.path() / "conf01.dat";
  std::filesystem::create_directory(directory);
  EXPECT_TRUE(WriteSettingsFile(directory, {1, 1}));
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

}  // namespace
