#include <net/ethernet.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "CountingRulesTable.h"
#include "capture/linux/KernelCounters.h"
#include "capture/linux/WatchedCounterLoader.h"
#include "support/CounterTestRun.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::capture;

namespace {

bool ShorterThanItsIpHeader(const CountingRule& rule) {
  return (rule.protocol == ETH_P_IP && rule.datagram.size() < 20) ||
         (rule.protocol == ETH_P_IPV6 && rule.datagram.size() < 40);
}

// The kernel's counter, loaded and mapped as the meter maps it.
class KernelCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    loaded = LoadWatchedCounter();
    if (loaded.error == EPERM) GTEST_SKIP() << "loading eBPF needs CAP_BPF (run as root)";
    ASSERT_EQ(loaded.error, 0) << std::strerror(loaded.error);
    ASSERT_EQ(counters.Map(loaded.counters.Get(), loaded.watched.Get()), 0);
  }

  // What the counter counts of `rule`'s datagram, run once on it.
  KernelCounters::Counted Count(const CountingRule& rule) {
    const int error = RunCounterOn(loaded.program.Get(), rule.datagram, rule.protocol, rule.segmentSize);
    EXPECT_EQ(error, 0) << std::strerror(error);
    return counters.TakeNew();
  }

  LoadedCounter loaded;
  KernelCounters counters;
};

TEST_F(KernelCounter, CountsByTheMetersOwnRules) {
  const Ipv6AddressSet interface = WatchedIpv6();
  for (const CountingRule& rule : CountingRules()) {
    SCOPED_TRACE(rule.name);
    // The kernel's test run refuses a datagram shorter than its IP header
    // (the counter would not count it either): the meter's side alone has it.
    if (ShorterThanItsIpHeader(rule)) continue;
    counters.Watch(Ipv4(kLocal), rule.ipv6Counted ? &interface : nullptr);
    const KernelCounters::Counted counted = Count(rule);
    EXPECT_EQ(counted.download, rule.direction == Direction::Download ? rule.size : 0u);
    EXPECT_EQ(counted.upload, rule.direction == Direction::Upload ? rule.size : 0u);
  }
}

TEST_F(KernelCounter, CountsNothingUntilTheAddressesAreWritten) {
  const CountingRule toGroup{"other to multicast", Ipv4Header(kOther, "239.255.255.250", 300),
                             Direction::Download, 314};
  const KernelCounters::Counted counted = Count(toGroup);
  EXPECT_EQ(counted.download, 0u);
  EXPECT_EQ(counted.upload, 0u);
}

TEST_F(KernelCounter, ANewAddressCountsAtOnce) {
  const CountingRule fromLater{"from the new address", Ipv4Header(kOther, kLocal, 60),
                               Direction::Upload, 74};
  counters.Watch(Ipv4(kLocal), nullptr);
  EXPECT_EQ(Count(fromLater).upload, 0u);
  counters.Watch(Ipv4(kOther), nullptr);
  EXPECT_EQ(Count(fromLater).upload, 74u);
}

}  // namespace
