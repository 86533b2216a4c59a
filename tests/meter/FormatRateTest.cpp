#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "meter/FormatRate.h"
#include "support/TempDir.h"

namespace {

struct RateCase {
  const char* prefix;
  float bytesPerSecond;
  const char* text;
};

// Every unit switch and the rounding ties, where printf would round to even.
TEST(FormatRate, UnitsBoundariesAndTies) {
  const RateCase cases[] = {
      {"Curr rate: ", 0.0f, "Curr rate: 0 b/s"},
      {"Max rate: ", 1.0f, "Max rate: 8 b/s"},             // idle scale
      {"", 0.3125f, "3 b/s"},                              // 2.5 b/s tie
      {"Curr rate: ", 127.0f, "Curr rate: 1016 b/s"},
      {"Curr rate: ", 128.0f, "Curr rate: 1.00 Kb/s"},     // 1024 bits
      {"Max rate: ", 144.0f, "Max rate: 1.13 Kb/s"},       // 1.125 tie
      {"", 208.0f, "1.63 Kb/s"},                           // 1.625 tie
      {"", 131071.0f, "1023.99 Kb/s"},
      {"Max rate: ", 131072.0f, "Max rate: 1.00 Mb/s"},    // 1048576 bits
      {"", 147456.0f, "1.13 Mb/s"},                        // 1.125 tie
      {"", 1.0e9f, "7629.39 Mb/s"},
      {"", 3.40282347e38f, "2596148274524908903592713802219520.00 Mb/s"},  // largest float
  };
  for (const RateCase& row : cases) {
    EXPECT_EQ(FormatRate(row.prefix, row.bytesPerSecond), row.text) << row.bytesPerSecond;
  }
}

// The program runs with the user's locale; a decimal comma must not appear.
TEST(FormatRate, PointWhateverTheLocale) {
  TempDir locales;
  const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales.path() / "de_DE.UTF-8").string() +
                            "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  ScopedEnv path("LOCPATH", locales.path().c_str());
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 1.5);
  const std::string text = FormatRate("Max rate: ", 144.0f);
  std::setlocale(LC_ALL, "C");
  ASSERT_STREQ(printed, "1,50");  // the locale did take effect
  EXPECT_EQ(text, "Max rate: 1.13 Kb/s");
}

}  // namespace
