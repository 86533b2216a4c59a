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

struct UnitsCase {
  flowtally::store::Units units;
  float bytesPerSecond;
  const char* text;
};

// The other units: every unit switch, the last unit, and ties, which round
// away from zero on the exact value also where it has no double (1.005).
TEST(FormatRate, BytesAndStepsOfAThousand) {
  using flowtally::store::RateUnit;
  using flowtally::store::UnitBase;
  const flowtally::store::Units bits1000{RateUnit::Bits, UnitBase::Decimal};
  const flowtally::store::Units bytes1024{RateUnit::Bytes, UnitBase::Binary};
  const flowtally::store::Units bytes1000{RateUnit::Bytes, UnitBase::Decimal};
  const UnitsCase cases[] = {
      {bits1000, 0.0f, "0 b/s"},
      {bits1000, 124.875f, "999 b/s"},
      {bits1000, 125.0f, "1.00 kb/s"},       // 1000 bits
      {bits1000, 140.625f, "1.13 kb/s"},     // 1.125 tie
      {bits1000, 124999.875f, "1000.00 kb/s"},  // 999999 bits stay below the step
      {bits1000, 125000.0f, "1.00 Mb/s"},
      {bits1000, 1.25e8f, "1.00 Gb/s"},
      {bits1000, 1.25e11f, "1000.00 Gb/s"},  // no unit beyond Gb/s
      {bytes1024, 1023.0f, "1023 B/s"},
      {bytes1024, 1024.0f, "1.00 KiB/s"},
      {bytes1024, 1152.0f, "1.13 KiB/s"},    // 1.125 tie
      {bytes1024, 1048575.0f, "1024.00 KiB/s"},
      {bytes1024, 1048576.0f, "1.00 MiB/s"},
      {bytes1024, 1073741824.0f, "1.00 GiB/s"},
      {bytes1000, 999.0f, "999 B/s"},
      {bytes1000, 1000.0f, "1.00 kB/s"},
      {bytes1000, 1005.0f, "1.01 kB/s"},     // 1.005 tie
      {bytes1000, 1015.0f, "1.02 kB/s"},     // 1.015 tie
      {bytes1000, 1e6f, "1.00 MB/s"},
      {bytes1000, 1e9f, "1.00 GB/s"},
  };
  for (const UnitsCase& row : cases) {
    EXPECT_EQ(FormatRate("", row.bytesPerSecond, row.units), row.text) << row.bytesPerSecond;
  }
  EXPECT_EQ(FormatRate("Curr rate: ", 1152.0f, bytes1024), "Curr rate: 1.13 KiB/s");
  EXPECT_EQ(FormatRate("", 144.0f, flowtally::store::Units{}), "1.13 Kb/s") << "the default is the meter's own";
}

// The program runs with the user's locale; a decimal comma must not appear.
TEST(FormatRate, PointWhateverTheLocale) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "a comma-decimal locale could not be built with localedef";
  EXPECT_EQ(FormatRate("Max rate: ", 144.0f), "Max rate: 1.13 Kb/s");
}

}  // namespace
