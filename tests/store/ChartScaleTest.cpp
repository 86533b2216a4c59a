#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/ChartScale.h"

using namespace flowtally::store;

namespace {

std::vector<std::string> Labels(const ChartScale& scale) {
  std::vector<std::string> labels;
  for (const ChartTick& tick : scale.ticks) labels.push_back(tick.label);
  return labels;
}

struct ScaleCase {
  double largest;
  int maxTicks;
  UnitBase base;
  double top;
  std::vector<std::string> labels;
};

// Round marks in the unit of the largest value, the top the first mark that
// reaches it, never more marks than asked for.
TEST(ChartScaleTest, RoundMarksInTheChosenUnits) {
  const double GiB = 1073741824.0;
  const ScaleCase cases[] = {
      {4.38 * GiB, 5, UnitBase::Binary, 5 * GiB, {"1 Gbytes", "2 Gbytes", "3 Gbytes", "4 Gbytes", "5 Gbytes"}},
      {4.38 * GiB, 2, UnitBase::Binary, 5 * GiB, {"5 Gbytes"}},
      {4.38 * GiB, 3, UnitBase::Binary, 6 * GiB, {"2 Gbytes", "4 Gbytes", "6 Gbytes"}},
      {4.0 * GiB, 4, UnitBase::Binary, 4 * GiB, {"1 Gbytes", "2 Gbytes", "3 Gbytes", "4 Gbytes"}},  // exact fit
      {1.2e9, 6, UnitBase::Decimal, 1.2e9, {"0.2 GB", "0.4 GB", "0.6 GB", "0.8 GB", "1.0 GB", "1.2 GB"}},
      {1.1e9, 12, UnitBase::Decimal, 1.1e9, {"0.1 GB", "0.2 GB", "0.3 GB", "0.4 GB", "0.5 GB", "0.6 GB",
                                            "0.7 GB", "0.8 GB", "0.9 GB", "1.0 GB", "1.1 GB"}},
      {600 * 1048576.0, 3, UnitBase::Binary, 600 * 1048576.0, {"200 Mbytes", "400 Mbytes", "600 Mbytes"}},
      {900, 4, UnitBase::Decimal, 1000, {"500 bytes", "1000 bytes"}},
      {3, 10, UnitBase::Binary, 3, {"1 bytes", "2 bytes", "3 bytes"}},  // whole bytes only
      {0.5, 10, UnitBase::Binary, 1, {"1 bytes"}},
  };
  for (const ScaleCase& row : cases) {
    SCOPED_TRACE(row.largest);
    const ChartScale scale = ChartScaleFor(row.largest, row.maxTicks, row.base);
    EXPECT_DOUBLE_EQ(scale.top, row.top);
    EXPECT_EQ(Labels(scale), row.labels);
    ASSERT_FALSE(scale.ticks.empty());
    EXPECT_GE(scale.top, row.largest);
    EXPECT_LE(static_cast<int>(scale.ticks.size()), row.maxTicks);
    EXPECT_EQ(scale.ticks.back().value, scale.top);
  }
}

TEST(ChartScaleTest, NothingToShowOrNoRoom) {
  for (const double largest : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
    const ChartScale scale = ChartScaleFor(largest, 5, UnitBase::Binary);
    EXPECT_TRUE(scale.ticks.empty()) << largest;
    EXPECT_EQ(scale.top, 1) << largest;
  }
  const ChartScale noRoom = ChartScaleFor(12345, 0, UnitBase::Binary);
  EXPECT_TRUE(noRoom.ticks.empty());
  EXPECT_EQ(noRoom.top, 12345);
}

}  // namespace
