#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HostAddress.h"
#include "support/CraftedDatagram.h"
#include "support/FakeServices.h"

using namespace flowtally::platform;

namespace {

// Rows: what the host name resolves to, the interfaces, the address chosen.
struct DefaultAddressCase {
  const char* name;
  std::optional<uint32_t> resolved;
  std::vector<InterfaceAddress> interfaces;
  uint32_t expected;
};

TEST(DefaultAddress, Rule) {
  const InterfaceAddress loopback{"lo", Ipv4("127.0.0.1"), true, true};
  const InterfaceAddress eth0{"eth0", Ipv4("192.168.1.5"), true, false};
  const InterfaceAddress downLink{"eth1", Ipv4("10.1.1.1"), false, false};
  const InterfaceAddress wlan0{"wlan0", Ipv4("10.2.2.2"), true, false};
  const std::vector<DefaultAddressCase> cases = {
      {"name on a real interface", Ipv4("10.2.2.2"), {loopback, eth0, wlan0}, Ipv4("10.2.2.2")},
      {"name on loopback", Ipv4("127.0.1.1"), {loopback, eth0, wlan0}, Ipv4("192.168.1.5")},
      {"first up interface wins", std::nullopt, {loopback, downLink, wlan0, eth0}, Ipv4("10.2.2.2")},
      {"no real interface keeps the name", Ipv4("127.0.1.1"), {loopback, downLink}, Ipv4("127.0.1.1")},
      {"nothing at all", std::nullopt, {}, Ipv4("127.0.0.1")},
  };
  for (const auto& row : cases) {
    FakeHostLookup lookup;
    lookup.resolved = row.resolved;
    lookup.interfaces = row.interfaces;
    EXPECT_EQ(ChooseDefaultAddress(lookup), row.expected) << row.name;
  }
}

}  // namespace
