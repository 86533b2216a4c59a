#include "capture/linux/InterfaceAddresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace flowtally::capture {

HeldAddresses ListInterfaceAddresses() {
  HeldAddresses listed;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    listed.error = errno;
    return listed;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr) continue;
    HeldAddress held;
    held.family = entry->ifa_addr->sa_family;
    if (held.family == AF_INET) {
      sockaddr_in address;
      std::memcpy(&address, entry->ifa_addr, sizeof address);
      held.ipv4 = address.sin_addr.s_addr;
    } else if (held.family == AF_INET6) {
      sockaddr_in6 address;
      std::memcpy(&address, entry->ifa_addr, sizeof address);
      std::memcpy(held.ipv6.data(), &address.sin6_addr, held.ipv6.size());
    } else {
      continue;
    }
    const std::string_view name = entry->ifa_name;
    held.interfaceName = std::string(name.substr(0, name.find(':')));
    held.up = (entry->ifa_flags & IFF_UP) != 0;
    held.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    listed.addresses.push_back(std::move(held));
  }
  freeifaddrs(list);
  return listed;
}

}  // namespace flowtally::capture
