#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "store/ByteFormat.h"
#include "support/CommaLocale.h"

using namespace flowtally::store;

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

TEST(FormatBytesTest, StepsOfAThousand) {
  const ByteCase cases[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1.00 kB"},
      {1500, "1.50 kB"},
      {999999, "1000.00 kB"},  // the unit changes only at 10^6
      {1e6, "1.00 MB"},
      {123456789, "123.46 MB"},
      {1e9, "1.00 GB"},
      {1e12, "1000.00 GB"},  // no unit beyond GB
  };
  for (const ByteCase& row : cases) {
    EXPECT_EQ(FormatBytes(row.value, UnitBase::Decimal), row.text) << "value " << row.value;
  }
  EXPECT_EQ(FormatBytes(std::numeric_limits<double>::quiet_NaN(), UnitBase::Decimal), "nan GB");
  EXPECT_EQ(FormatBytes(1536, UnitBase::Binary), "1.50 Kbytes") << "the default is the statistics' own";
}

TEST(FormatBytesTest, TheLimitsUnit) {
  EXPECT_STREQ(LimitUnitOf(UnitBase::Binary).name, "GiB");
  EXPECT_EQ(LimitUnitOf(UnitBase::Binary).divisor, 1073741824.0);
  EXPECT_STREQ(LimitUnitOf(UnitBase::Decimal).name, "GB");
  EXPECT_EQ(LimitUnitOf(UnitBase::Decimal).divisor, 1e9);
}

TEST(FormatBytesTest, DecimalPointIgnoresTheLocale) {
  // The GUI installs the user's locale; a decimal comma must not leak in.
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "a comma-decimal locale could not be built with localedef";
  EXPECT_EQ(FormatBytes(1536), "1.50 Kbytes");
}

}  // namespace
