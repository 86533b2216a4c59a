#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/rules/Ipv6AddressSet.h"

namespace flowtally::capture {

// One address an interface holds, as the system lists it.
struct HeldAddress {
  // The interface that holds it. An IPv4 address added with a label
  // ("eth0:1") is listed under the label; interface names never hold a
  // colon, so the label is cut off here and every address names its owner.
  // (The kernel's name-to-index look-up cuts it too, which is why labelled
  // addresses were found before anything here cut it.)
  std::string interfaceName;
  sa_family_t family = AF_UNSPEC;  // AF_INET or AF_INET6
  uint32_t ipv4 = 0;               // AF_INET: network byte order
  Ipv6Address ipv6{};              // AF_INET6
  bool up = false;
  bool loopback = false;
};

struct HeldAddresses {
  int error = 0;  // errno of a list that could not be read; empty then
  std::vector<HeldAddress> addresses;
};

// Every IPv4 and IPv6 address of every interface, in the system's order:
// getifaddrs, walked once.
HeldAddresses ListInterfaceAddresses();

}  // namespace flowtally::capture
