#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "support/CommaLocale.h"
#include "store/AtomicFile.h"
#include "store/DayLog.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

void ExpectTable(const DayTable& actual, const DayTable& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(actual[i].date, expected[i].date);
    EXPECT_EQ(actual[i].downloaded, expected[i].downloaded);
    EXPECT_EQ(actual[i].uploaded, expected[i].uploaded);
  }
}

struct NumberCase {
  double value;
  const char* text;
};

const NumberCase kNumbers[] = {
    {0, "0"},
    {987654, "987654"},
    {999999, "999999"},
    {999999.5, "1e+006"},
    {1000000, "1e+006"},
    {1000000.25, "1e+006"},
    {1234567, "1.23457e+006"},
    {5242880, "5.24288e+006"},
    {52428800, "5.24288e+007"},
    {734003200, "7.34003e+008"},
    {123456.7, "123457"},
    {9007199254740993.0, "9.0072e+015"},
    {1e100, "1e+100"},
    {0.5, "0.5"},
    {0.0001, "0.0001"},
    {0.00001, "1e-005"},
    {0.000015, "1.5e-005"},
    {1e-300, "1e-300"},
    {-2.5e7, "-2.5e+007"},
};

TEST(DayLogTest, NumbersAreWrittenAsPercentSixGWithThreeDigitExponents) {
  for (const NumberCase& row : kNumbers) {
    EXPECT_EQ(FormatLogNumber(row.value), row.text) << row.value;
  }
}

// printf's own %.6g, its exponent widened to three digits.
std::string PrintfSixG(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  std::string number = text;
  const std::size_t e = number.find('e');
  if (e != std::string::npos && number.size() - (e + 2) < 3) number.insert(e + 2, 3 - (number.size() - (e + 2)), '0');
  return number;
}

TEST(DayLogTest, NumbersAreWrittenAsPrintfWritesThemAtEveryMagnitudeAndTie) {
  std::mt19937_64 random(20240305);
  std::vector<double> values;
  for (uint64_t scale = 1; scale < (uint64_t{1} << 53); scale *= 10) {
    for (const uint64_t digits : {uint64_t{1}, uint64_t{999999}, uint64_t{1234565}, uint64_t{1234575},
                                  uint64_t{9999995}, uint64_t{9999994}, uint64_t{1000005}}) {
      values.push_back(static_cast<double>(digits * scale));
      values.push_back(static_cast<double>(digits * scale + 1));
      values.push_back(static_cast<double>(digits * scale - 1));
    }
  }
  for (int i = 0; i < 200000; ++i) {
    values.push_back(static_cast<double>(random() >> (11 + random() % 53)));
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150));
  }
  values.push_back(9007199254740992.0);
  values.push_back(-0.0);
  for (const double value : values) {
    ASSERT_EQ(FormatLogNumber(value), PrintfSixG(value)) << std::hexfloat << value;
  }
}

TEST(DayLogTest, TwoDaysGiveTheirExactBytes) {
  const DayTable table = {{"2024-03-04", 734003200, 15728640}, {"2024-03-05", 987654, 5242880}};
  EXPECT_EQ(SerializeDayTable(table),
            "2024-03-04 7.34003e+008 1.57286e+007\r\r\n"
            "2024-03-05 987654 5.24288e+006\r\r\n");
  EXPECT_EQ(SerializeDayTable({}), "");
}

TEST(DayLogTest, AllLineEndsReadAlike) {
  const DayTable expected = {{"2024-03-04", 734003000, 15728600}, {"2024-03-05", 987654, 5242880}};
  for (const char* end : {"\n", "\r\n", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string line1 = std::string("2024-03-04 7.34003e+008 1.57286e+007") + end;
    const std::string line2 = std::string("2024-03-05 987654 5.24288e+06") + end;
    ExpectTable(ParseDayLog(line1 + line2), expected);
  }
}

TEST(DayLogTest, SavedValuesComeBackWithSixDigitsAfterARestart) {
  TempDir dir;
  const auto file = dir.path() / "stats.dat";
  const DayTable saved = {{"2024-03-05", 1234567, 16777217}, {"2024-03-05", 0, 987654}};
  ASSERT_FALSE(ReplaceFileContents(file, SerializeDayTable(saved)));

  DayTable restarted;
  LoadDayTable(file, restarted);
  ExpectTable(restarted, {{"2024-03-05", 1234570, 16777200}, {"2024-03-05", 0, 987654}});
}

TEST(DayLogTest, LoadingAppendsAndAMissingFileAddsNothing) {
  TempDir dir;
  const auto file = dir.path() / "stats.dat";
  DayTable table = {{"2024-03-01", 1, 2}};
  EXPECT_FALSE(LoadDayTable(file, table));
  ExpectTable(table, {{"2024-03-01", 1, 2}});
  WriteWholeFile(file, "2024-03-02 3 4\r\r\n");
  EXPECT_FALSE(LoadDayTable(file, table));
  ExpectTable(table, {{"2024-03-01", 1, 2}, {"2024-03-02", 3, 4}});
}

TEST(DayLogTest, AFileThatIsThereButCannotBeReadIsNotAMissingOne) {
  TempDir dir;
  const auto file = dir.path() / "stats.dat";
  std::filesystem::create_directory(file);
  DayTable table;
  EXPECT_EQ(LoadDayTable(file, table), std::errc::is_a_directory);
  EXPECT_TRUE(table.empty());
}

// The text with each @ made a zero byte.
std::string WithZeros(std::string text) {
  std::replace(text.begin(), text.end(), '@', '\0');
  return text;
}

struct DamagedCase {
  const char* name;
  std::string text;
  DayTable records;
};

TEST(DayLogTest, DamagedLines) {
  const std::string date60(60, 'd');
  const std::string date1000(1000, 'd');
  const DamagedCase cases[] = {
      {"blank lines", "\n\r\n \t\r\r\n\v\f\n", {}},
      {"blank lines between records", "a 1 2\r\r\n\r\r\n\r\r\nb 3 4\r\r\n", {{"a", 1, 2}, {"b", 3, 4}}},
      {"date only", "2024-03-05\r\r\n", {{"2024-03-05", 0, 0}}},
      {"one number", "2024-03-05 5\r\r\n", {{"2024-03-05", 5, 0}}},
      {"bad first number stops the line", "2024-03-05 abc 5\n", {{"2024-03-05", 0, 0}}},
      {"bad second number", "2024-03-05 5 abc\n", {{"2024-03-05", 5, 0}}},
      {"number beyond double", "2024-03-05 1e999 5\n", {{"2024-03-05", 0, 0}}},
      {"not-a-number and infinite totals are bad numbers",
       "a nan 5\nb 1 inf\nc -infinity 2\nd NAN(0x1) 3\n", {{"a", 0, 0}, {"b", 1, 0}, {"c", 0, 0}, {"d", 0, 0}}},
      {"negative counts and counts beyond any day's are bad numbers",
       "a -5 3\nb 3 -1\nc 1e19 2\nd 2 1e300\ne 1e18 -0\n-0 -0 4\n",
       {{"a", 0, 0}, {"b", 3, 0}, {"c", 0, 0}, {"d", 2, 0}, {"e", 1e18, 0}, {"-0", 0, 4}}},
      {"a missing number is not the previous line's", "a 7 8\nb\n", {{"a", 7, 8}, {"b", 0, 0}}},
      {"60-character date is cut", date60 + " 1 2\n", {{date60.substr(0, 51), 1, 2}}},
      {"1000-character line is one record", "2024-03-05 1 2 " + std::string(985, 'x') + "\n3 4 5\n",
       {{"2024-03-05", 1, 2}, {"3", 4, 5}}},
      {"1000-character date", date1000 + " 6 7\n", {{date1000.substr(0, 51), 6, 7}}},
      {"spacing, signs and exponent forms", "  2024-03-05\t +1e+06 \v 2E+006 extra words \r\r\n",
       {{"2024-03-05", 1000000, 2000000}}},
      {"no line end at the end", "2024-03-05 1 2", {{"2024-03-05", 1, 2}}},
      {"zero bytes are skipped", WithZeros("@@2024-03-05 1@ 2@\n@@b 3@4\n"),
       {{"2024-03-05", 1, 2}, {"b", 34, 0}}},
      {"a lone CR ends a line", "a 1 2\rb 3 4\r\rc 5 6\r", {{"a", 1, 2}, {"b", 3, 4}, {"c", 5, 6}}},
      {"CRs and zero bytes before LF are one line end", WithZeros("a 1 2\r@\r\nb 3 4\n"),
       {{"a", 1, 2}, {"b", 3, 4}}},
      {"a byte-order mark before a date", "\xEF\xBB\xBF a 1 2\n\xEF\xBB\xBF\xEF\xBB\xBF\n\xEF\xBB\xBF" "b 3 4\n",
       {{"a", 1, 2}, {"b", 3, 4}}},
      {"a byte-order mark inside a date stays", "a\xEF\xBB\xBF 1 2\n", {{"a\xEF\xBB\xBF", 1, 2}}},
  };
  for (const DamagedCase& row : cases) {
    SCOPED_TRACE(row.name);
    ExpectTable(ParseDayLog(row.text), row.records);
  }
}

TEST(DayLogTest, ANonCLocaleChangesNeitherWritingNorReading) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "a comma-decimal locale could not be built with localedef";
  for (const NumberCase& row : kNumbers) {
    EXPECT_EQ(FormatLogNumber(row.value), row.text) << row.value;
  }
  ExpectTable(ParseDayLog("2024-03-05 1.23457e+006 0.5\r\r\n"), {{"2024-03-05", 1234570, 0.5}});
}

}  // namespace
