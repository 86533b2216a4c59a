#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "store/ByteFormat.h"
#include "support/TempDir.h"

namespace {

struct ByteCase {
  double value;
  const char* text;
};

TEST(FormatBytesTest, EveryUnitAndItsBoundaries) {
  const ByteCase cases[] = {
      {0, "0 bytes"},
      {1, "1 bytes"},
      {1023, "1023 bytes"},
      {1023.5, "1024 bytes"},  // below 1024 stays in bytes, however it rounds
      {1024, "1.00 Kbytes"},
      {1152, "1.12 Kbytes"},   // 1.125 exactly: a tie rounds to even, as printf does
      {1536, "1.50 Kbytes"},
      {1048575, "1024.00 Kbytes"},
      {1048576, "1.00 Mbytes"},
      {1073741823, "1024.00 Mbytes"},
      {1073741824, "1.00 Gbytes"},
      {2147483648.0, "2.00 Gbytes"},
      {1099511627776.0, "1024.00 Gbytes"},  // no unit beyond Gbytes
      {9007199254740992.0, "8388608.00 Gbytes"},
  };
  for (const ByteCase& row : cases) {
    EXPECT_EQ(FormatBytes(row.value), row.text) << "value " << row.value;
  }
}

TEST(FormatBytesTest, ValuesThatCompareWithNothingAreGbytes) {
  EXPECT_EQ(FormatBytes(std::numeric_limits<double>::quiet_NaN()), "nan Gbytes");
  EXPECT_EQ(FormatBytes(std::numeric_limits<double>::infinity()), "inf Gbytes");
}

TEST(FormatBytesTest, HugestValueFitsWhole) {
  const std::string text = FormatBytes(std::numeric_limits<double>::max());
  EXPECT_EQ(text.substr(text.size() - 10), ".00 Gbytes");
  EXPECT_EQ(text.size(), 300u + 10u);  // 1.67e299 has 300 integer digits
}

TEST(FormatBytesTest, DecimalPointIgnoresTheLocale) {
  // The GUI installs the user's locale; a decimal comma must not leak in.
  // Build one such locale for this test alone.
  TempDir locales;
  const std::string build = "localedef -i de_DE -f UTF-8 '" +
                            (locales.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8";
  ScopedEnv localePath("LOCPATH", locales.path().c_str());
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  const std::string text = FormatBytes(1536);
  const std::string printfText = [] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", 1.5);
    return std::string(buffer);
  }();
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(printfText, "1,50");  // the locale is really in force
  EXPECT_EQ(text, "1.50 Kbytes");
}

}  // namespace
