#include <gtest/gtest.h>

#include "dialogs/BillingGroup.h"

using namespace flowtally;
using namespace flowtally::store;

namespace {

TEST(BillingGroupTest, ShowsAndTakesTheSettings) {
  BillingGroup group;
  UserSettings settings{15, 10737418240u, 75, true};
  group.Show(settings);
  EXPECT_EQ(group.StartDayBox()->value(), 15);
  EXPECT_EQ(group.LimitBox()->text(), "10.00 Gbytes");
  EXPECT_EQ(group.WarnBox()->text(), "75 %");

  group.StartDayBox()->setValue(28);
  group.LimitBox()->setValue(1.5);
  group.WarnBox()->setValue(100);
  UserSettings taken = settings;
  group.Take(taken);
  EXPECT_EQ(taken, (UserSettings{28, 1610612736u, 100, true})) << "IPv6 is not this group's";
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

// 10^9 bytes shows as 0.93 Gbytes; an OK without touching it must not turn
// the cap into 998579896 bytes.
TEST(BillingGroupTest, ALimitLeftAloneKeepsItsExactBytes) {
  BillingGroup group;
  group.Show(UserSettings{1, 1000000000u, 90, false});
  EXPECT_EQ(group.LimitBox()->text(), "0.93 Gbytes");
  UserSettings taken;
  group.Take(taken);
  EXPECT_EQ(taken.monthlyLimitBytes, 1000000000u);
}

}  // namespace
