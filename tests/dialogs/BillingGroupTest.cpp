#include <gtest/gtest.h>

#include "dialogs/BillingGroup.h"

using namespace flowtally;
using namespace flowtally::store;

namespace {

TEST(BillingGroupTest, ShowsAndTakesTheSettings) {
  BillingGroup group;
  UserSettings settings{15, 10737418240u, 75, true, {}};
  group.Show(settings);
  EXPECT_EQ(group.StartDayBox()->value(), 15);
  EXPECT_EQ(group.LimitBox()->text(), "10.00");
  EXPECT_EQ(group.LimitUnit()->text(), "GiB");
  EXPECT_EQ(group.WarnBox()->text(), "75 %");

  group.StartDayBox()->setValue(28);
  group.LimitBox()->setValue(1.5);
  group.WarnBox()->setValue(100);
  UserSettings taken = settings;
  group.Take(taken);
  EXPECT_EQ(taken, (UserSettings{28, 1610612736u, 100, true, {}})) << "IPv6 is not this group's";
}

TEST(BillingGroupTest, NoLimitAndTheRanges) {
  BillingGroup group;
  group.Show(UserSettings{});
  EXPECT_EQ(group.LimitBox()->text(), "No limit");
  group.StartDayBox()->setValue(29);
  group.WarnBox()->setValue(0);
  UserSettings taken;
  group.Take(taken);
  EXPECT_EQ(taken.monthStartDay, 28);
  EXPECT_EQ(taken.warnPercent, 1);
  EXPECT_EQ(taken.monthlyLimitBytes, 0u);
}

// 10^9 bytes shows as 0.93 GiB; an OK without touching it must not turn
// the cap into 998579896 bytes, nor a change of the kilo back and forth.
TEST(BillingGroupTest, ALimitLeftAloneKeepsItsExactBytes) {
  BillingGroup group;
  group.Show(UserSettings{1, 1000000000u, 90, false, {}});
  EXPECT_EQ(group.LimitBox()->text(), "0.93");
  UserSettings taken;
  group.Take(taken);
  EXPECT_EQ(taken.monthlyLimitBytes, 1000000000u);
  group.SetBase(UnitBase::Decimal);
  EXPECT_EQ(group.LimitBox()->text(), "1.00");
  EXPECT_EQ(group.LimitUnit()->text(), "GB");
  group.SetBase(UnitBase::Binary);
  group.Take(taken);
  EXPECT_EQ(taken.monthlyLimitBytes, 1000000000u);
}

TEST(BillingGroupTest, ALimitInGigabytes) {
  BillingGroup group;
  group.Show(UserSettings{1, 0, 90, false, {RateUnit::Bits, UnitBase::Decimal}});
  EXPECT_EQ(group.LimitUnit()->text(), "GB");
  group.LimitBox()->setValue(2.5);
  UserSettings taken;
  group.Take(taken);
  EXPECT_EQ(taken.monthlyLimitBytes, 2500000000u);
  // A typed limit moves to the other kilo as the bytes it stands for.
  group.SetBase(UnitBase::Binary);
  EXPECT_EQ(group.LimitBox()->text(), "2.33");
  group.Take(taken);
  EXPECT_EQ(taken.monthlyLimitBytes, 2500000000u);
}

}  // namespace
