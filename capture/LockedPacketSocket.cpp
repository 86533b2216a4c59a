#include "capture/LockedPacketSocket.h"

#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "capture/InterfaceAddresses.h"
#include "capture/WatchedFilter.h"

namespace flowtally::capture {

InterfaceLookup FindInterfaceHolding(uint32_t address) {
  const HeldAddresses listed = ListInterfaceAddresses();
  if (listed.error != 0) return {listed.error, 0};
  for (const HeldAddress& held : listed.addresses) {
    if (held.family == AF_INET && held.ipv4 == address) {
      return {0, static_cast<int>(if_nametoindex(held.interfaceName.c_str()))};
    }
  }
  return {};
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

}  // namespace flowtally::capture
