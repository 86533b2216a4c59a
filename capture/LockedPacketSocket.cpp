#include "capture/LockedPacketSocket.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "capture/WatchedFilter.h"

InterfaceLookup FindInterfaceHolding(uint32_t address) {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return {errno, 0};
  InterfaceLookup found;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in held;
    std::memcpy(&held, entry->ifa_addr, sizeof held);
    if (held.sin_addr.s_addr == address) {
      found.index = static_cast<int>(if_nametoindex(entry->ifa_name));
      break;
    }
  }
  freeifaddrs(interfaces);
  return found;
}

LockedPacketSocket OpenLockedPacketSocket(uint32_t localAddress, int interfaceIndex,
                                          bool countIpv6) {
  LockedPacketSocket opened;
  // Protocol 0 receives nothing until a bind names a protocol: the reader
  // sets up its ring first, so no datagram queues outside the ring.
  UniqueFd packetSocket(socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!packetSocket.Valid()) {
    opened.error = errno;
    return opened;
  }
  // Before any ring: the kernel refuses it on a socket that has one.
  const int withOffloadHeader = 1;
  if (setsockopt(packetSocket.Get(), SOL_PACKET, PACKET_VNET_HDR, &withOffloadHeader,
                 sizeof withOffloadHeader) != 0) {
    opened.error = errno;
    return opened;
  }
  if (interfaceIndex != 0) {
    sockaddr_ll bound{};
    bound.sll_family = AF_PACKET;
    bound.sll_protocol = 0;  // keeps it receiving nothing
    bound.sll_ifindex = interfaceIndex;
    if (bind(packetSocket.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
      opened.error = errno;
      return opened;
    }
  }
  // IPv6 only of the one interface that holds the watched address.
  const bool passIpv6 = countIpv6 && interfaceIndex != 0;
  opened.error = AttachFilter(packetSocket.Get(), WatchedDatagramFilter(localAddress, passIpv6));
  if (opened.error != 0) return opened;
  const int locked = 1;
  if (setsockopt(packetSocket.Get(), SOL_SOCKET, SO_LOCK_FILTER, &locked, sizeof locked) != 0) {
    opened.error = errno;
    return opened;
  }
  opened.socket = std::move(packetSocket);
  return opened;
}
