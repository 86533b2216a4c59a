#include <gtest/gtest.h>

#include "store/RefusalMark.h"
#include "store/ShownLimit.h"

using namespace flowtally::store;

namespace {

TEST(ShownLimitTest, ShownWithTwoDecimalsAndLeftAloneKeepsItsBytes) {
  ShownLimit limit;
  limit.Show(1000000000u, UnitBase::Binary);
  EXPECT_EQ(limit.Number(), 0.93);
  EXPECT_EQ(limit.BytesOf(0.93), 1000000000u) << "not 998579896";
  EXPECT_EQ(limit.BytesOf(1.5), 1610612736u);
  limit.ShowInBase(0.93, UnitBase::Decimal);
  EXPECT_EQ(limit.Number(), 1.0);
  EXPECT_EQ(limit.BytesOf(1.0), 1000000000u);
  limit.ShowInBase(2.5, UnitBase::Binary);
  EXPECT_EQ(limit.BytesOf(limit.Number()), 2500000000u);
  limit.Show(UINT64_MAX, UnitBase::Decimal);
  EXPECT_EQ(limit.Number(), kLargestShownLimit);
  EXPECT_EQ(limit.BytesOf(kLargestShownLimit), UINT64_MAX);
}

TEST(ShownLimitTest, TheFieldsTextBothWays) {
  EXPECT_EQ(LimitText(0), "No limit");
  EXPECT_EQ(LimitText(10), "10.00");
  EXPECT_EQ(LimitText(0.93), "0.93");
  const struct {
    const char* text;
    std::optional<double> number;
  } rows[] = {{"No limit", 0.0}, {"", 0.0}, {"  ", 0.0}, {"0", 0.0}, {" 12 ", 12.0}, {"1.5", 1.5},
              {"0.25", 0.25}, {"1048576", kLargestShownLimit}, {"1048576.01", std::nullopt},
              {"99999999999999999999999", std::nullopt}, {"1.255", std::nullopt}, {"1.", std::nullopt},
              {".5", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt}, {"1,5", std::nullopt},
              {"no limit", std::nullopt}, {"12 GiB", std::nullopt}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReadLimitText(row.text), row.number);
  }
}

TEST(RefusalMarkTest, NotedUntilItsControlChangesAndKeptMeanwhile) {
  const RefusedSettings refused = {{kWarnPercentKey, "150\t", "not a share from 1 to 100"}};
  RefusalMark mark(kWarnPercentKey);
  mark.Show(refused);
  EXPECT_TRUE(mark.Noted());
  EXPECT_EQ(mark.Text(),
            "flowtally.ini holds warnPercent=\"150?\", not a share from 1 to 100: refused. "
            "The file keeps it until this value is changed.");
  RefusedSettings kept;
  mark.AddKept(kept);
  EXPECT_EQ(kept, refused);
  mark.ControlChanged();
  EXPECT_FALSE(mark.Noted());
  kept.clear();
  mark.AddKept(kept);
  EXPECT_TRUE(kept.empty());
  // Shown again (the dialog opened anew), the value is noted anew.
  mark.Show(refused);
  EXPECT_TRUE(mark.Noted());

  RefusalMark other(kMonthStartDayKey);
  other.Show(refused);
  EXPECT_FALSE(other.Noted());
  EXPECT_EQ(other.Text(), "");
}

}  // namespace
