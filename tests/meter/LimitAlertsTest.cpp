#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "meter/LimitAlerts.h"

using namespace flowtally::store;
using namespace flowtally::meter;

namespace {

const BillingPeriod kMarch = PeriodOf({2024, 3, 10}, 1);
const BillingPeriod kApril = PeriodOf({2024, 4, 10}, 1);
const BillingPeriod kFebruary = PeriodOf({2024, 2, 10}, 1);
constexpr uint64_t kLimit = 1000;

LimitLevel Announced(LimitAlerts& alerts, const BillingPeriod& period, double total, uint64_t limit = kLimit,
                     int warnPercent = 90) {
  const std::optional<LimitAlert> alert = alerts.Check(period, total, limit, warnPercent);
  return alert ? alert->level : LimitLevel::None;
}

TEST(LimitAlertsTest, LevelBoundaries) {
  EXPECT_EQ(LevelOf(899, kLimit, 90), LimitLevel::None);
  EXPECT_EQ(LevelOf(900, kLimit, 90), LimitLevel::Warning);
  EXPECT_EQ(LevelOf(999, kLimit, 90), LimitLevel::Warning);
  EXPECT_EQ(LevelOf(1000, kLimit, 90), LimitLevel::Reached);
  EXPECT_EQ(LevelOf(1e12, 0, 90), LimitLevel::None) << "0 is no limit";
  EXPECT_EQ(LevelOf(9, 1000, 1), LimitLevel::None);
  EXPECT_EQ(LevelOf(10, 1000, 1), LimitLevel::Warning);
  EXPECT_EQ(LevelOf(999, 1000, 100), LimitLevel::None);
  EXPECT_EQ(LevelOf(1000, 1000, 100), LimitLevel::Reached);
  // A 10 GiB cap: one byte short of 90 % is no warning.
  const uint64_t tenGiB = 10737418240u;
  EXPECT_EQ(LevelOf(9663676415.0, tenGiB, 90), LimitLevel::None);
  EXPECT_EQ(LevelOf(9663676416.0, tenGiB, 90), LimitLevel::Warning);
}

TEST(LimitAlertsTest, EachLevelOncePerPeriodAndAgainInTheNext) {
  LimitAlerts alerts;
  const std::vector<std::pair<double, LimitLevel>> march = {
      {0, LimitLevel::None},      {899, LimitLevel::None},     {900, LimitLevel::Warning},
      {950, LimitLevel::None},    {900, LimitLevel::None},     {1000, LimitLevel::Reached},
      {5000, LimitLevel::None},   {999, LimitLevel::None},
  };
  for (const auto& [total, level] : march) EXPECT_EQ(Announced(alerts, kMarch, total), level) << total;
  EXPECT_EQ(Announced(alerts, kApril, 100), LimitLevel::None);
  EXPECT_EQ(Announced(alerts, kApril, 920), LimitLevel::Warning);
  EXPECT_EQ(Announced(alerts, kApril, 930), LimitLevel::None);
  EXPECT_EQ(Announced(alerts, kApril, 1200), LimitLevel::Reached);
  EXPECT_EQ(Announced(alerts, kApril, 1300), LimitLevel::None);
}

TEST(LimitAlertsTest, PassingBothAtOnceAnnouncesTheLimitOnly) {
  LimitAlerts alerts;
  EXPECT_EQ(Announced(alerts, kMarch, 1500), LimitLevel::Reached);
  EXPECT_EQ(Announced(alerts, kMarch, 1600), LimitLevel::None);
}

TEST(LimitAlertsTest, ANewPeriodAlreadyAboveTheShareWarnsAtOnce) {
  LimitAlerts alerts;
  EXPECT_EQ(Announced(alerts, kMarch, 1500), LimitLevel::Reached);
  EXPECT_EQ(Announced(alerts, kApril, 950), LimitLevel::Warning);
}

TEST(LimitAlertsTest, AClockSetBackRepeatsNothing) {
  LimitAlerts alerts;
  EXPECT_EQ(Announced(alerts, kMarch, 950), LimitLevel::Warning);
  // Back into February, whose total is over the limit: not this period's news.
  EXPECT_EQ(Announced(alerts, kFebruary, 2000), LimitLevel::None);
  // Forward into March again: its warning was given already.
  EXPECT_EQ(Announced(alerts, kMarch, 960), LimitLevel::None);
  EXPECT_EQ(Announced(alerts, kMarch, 1000), LimitLevel::Reached);
}

TEST(LimitAlertsTest, NoLimitNoAlerts) {
  LimitAlerts alerts;
  EXPECT_EQ(Announced(alerts, kMarch, 1e15, 0), LimitLevel::None);
}

TEST(LimitAlertsTest, AChangedLimitOrShareStartsOver) {
  LimitAlerts alerts;
  EXPECT_EQ(Announced(alerts, kMarch, 950), LimitLevel::Warning);
  // The user raised the cap: 90 % of the new one warns again.
  EXPECT_EQ(Announced(alerts, kMarch, 950, 2000), LimitLevel::None);
  EXPECT_EQ(Announced(alerts, kMarch, 1800, 2000), LimitLevel::Warning);
  // A lower share passed already warns at once.
  EXPECT_EQ(Announced(alerts, kMarch, 1800, 2000, 50), LimitLevel::Warning);
}

TEST(LimitAlertsTest, TextsTellTheUsageAndThePeriod) {
  LimitAlerts alerts;
  const BillingPeriod period = PeriodOf({2024, 3, 20}, 15);
  const uint64_t tenGiB = 10737418240u;
  const std::optional<LimitAlert> warning = alerts.Check(period, 9.5 * 1073741824.0, tenGiB, 90);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->summary, "Data limit almost reached");
  EXPECT_EQ(warning->body,
            "This month's traffic has passed 90 % of its limit: 9.50 Gbytes of 10.00 Gbytes since 2024-03-15.");
  const std::optional<LimitAlert> reached = alerts.Check(period, 10.25 * 1073741824.0, tenGiB, 90);
  ASSERT_TRUE(reached);
  EXPECT_EQ(reached->summary, "Data limit reached");
  EXPECT_EQ(reached->body,
            "This month's traffic has reached its limit: 10.25 Gbytes of 10.00 Gbytes since 2024-03-15.");
}

TEST(LimitAlertsTest, TextsInStepsOfAThousand) {
  LimitAlerts alerts;
  const std::optional<LimitAlert> warning =
      alerts.Check(PeriodOf({2024, 3, 20}, 15), 9.5e9, 10000000000u, 90, UnitBase::Decimal);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->body, "This month's traffic has passed 90 % of its limit: 9.50 GB of 10.00 GB since 2024-03-15.");
}

}  // namespace
