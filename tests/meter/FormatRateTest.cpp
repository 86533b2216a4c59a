#include <string>

#include <gtest/gtest.h>

#include "meter/FormatRate.h"
#include "support/CommaLocale.h"

using namespace flowtally::meter;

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
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "a comma-decimal locale could not be built with localedef";
  EXPECT_EQ(FormatRate("Max rate: ", 144.0f), "Max rate: 1.13 Kb/s");
}

}  // namespace
