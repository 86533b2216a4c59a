#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AdapterTable.h"
#include "support/TestNetns.h"

using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

TEST(SystemAdapterTableTest, EveryInterfaceOnceInIndexOrderWithItsFirstAddress) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a network namespace";
  // IPv6 on, for the interface that holds an IPv6 address alone.
  const TestNetns space("ft-platform-" + std::to_string(getpid()), NetnsIpv6::Quiet);
  ASSERT_TRUE(space.Created());
  // Made in this order, the pairs' indices are: zz and yy, then aa and bb.
  ASSERT_TRUE(space.Ip({"link", "add", "zz", "type", "veth", "peer", "name", "yy"}));
  ASSERT_TRUE(space.Ip({"link", "add", "aa", "type", "veth", "peer", "name", "bb"}));
  ASSERT_TRUE(space.Ip({"link", "set", "lo", "up"}));
  ASSERT_TRUE(space.Ip({"addr", "add", "10.1.0.9/24", "dev", "zz"}));
  ASSERT_TRUE(space.Ip({"addr", "add", "10.1.0.1/24", "dev", "zz"}));
  ASSERT_TRUE(space.Ip({"addr", "add", "10.1.0.5/24", "dev", "zz", "label", "zz:b"}));
  ASSERT_TRUE(space.Ip({"addr", "add", "10.2.0.1/24", "dev", "aa", "label", "aa:x"}));
  ASSERT_TRUE(space.Ip({"addr", "add", "fd00::1/64", "dev", "bb"}));

  std::vector<Adapter> adapters;
  space.RunInside([&] { adapters = MakeSystemAdapterTable()->Adapters(); });

  std::vector<std::string> rows;
  for (const Adapter& adapter : adapters) rows.push_back(adapter.description + " " + adapter.address);
  ASSERT_EQ(rows.size(), 5u) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows[0], "lo 127.0.0.1");
  // Within a pair the kernel picks which end comes first.
  std::vector<std::string> firstPair(rows.begin() + 1, rows.begin() + 3);
  std::vector<std::string> secondPair(rows.begin() + 3, rows.end());
  std::sort(firstPair.begin(), firstPair.end());
  std::sort(secondPair.begin(), secondPair.end());
  EXPECT_EQ(firstPair, (std::vector<std::string>{"yy 0.0.0.0", "zz 10.1.0.9"}));
  // An address under a label belongs to its interface; IPv6 alone counts as none.
  EXPECT_EQ(secondPair, (std::vector<std::string>{"aa 10.2.0.1", "bb 0.0.0.0"}));
}

}  // namespace
