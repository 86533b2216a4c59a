#include "capture/WatchedSocket.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "capture/WatchedFilter.h"

namespace {

struct InterfaceLookup {
  int error = 0;
  int index = 0;
};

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

// The interface index the packet socket is bound to now; -1 once that
// interface was removed, or when the socket cannot say.
int BoundInterface(int socket) {
  sockaddr_ll bound{};
  socklen_t length = sizeof bound;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return -1;
  return bound.sll_ifindex;
}

}  // namespace

WatchedSocket OpenWatchedSocket(uint32_t localAddress, uint32_t keepBytes) {
  WatchedSocket watched;
  const InterfaceLookup where = FindInterfaceHolding(localAddress);
  if (where.error != 0) {
    watched.error = where.error;
    return watched;
  }
  // Protocol 0 receives nothing until bind names the protocol and the interface.
  UniqueFd packetSocket(socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!packetSocket.Valid()) {
    watched.error = errno;
    return watched;
  }
  watched.error =
      AttachFilter(packetSocket.Get(), WatchedDatagramFilter(localAddress, keepBytes));
  if (watched.error != 0) return watched;
  watched.socket = std::move(packetSocket);
  watched.localAddress = localAddress;
  watched.interfaceIndex = where.index;
  return watched;
}

int StartReceiving(const WatchedSocket& watched) {
  sockaddr_ll bound{};
  bound.sll_family = AF_PACKET;
  bound.sll_protocol = htons(ETH_P_ALL);
  bound.sll_ifindex = watched.interfaceIndex;
  return bind(watched.socket.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0
             ? 0
             : errno;
}

bool WatchedInterfaceMoved(const WatchedSocket& watched) {
  // While the bound interface exists the address is taken to stay with it.
  // The kernel unbinds the socket (index -1) when the interface is removed:
  // asking the socket costs no new socket and no walk over every address.
  if (watched.interfaceIndex != 0 && BoundInterface(watched.socket.Get()) == watched.interfaceIndex) {
    return false;
  }
  const InterfaceLookup now = FindInterfaceHolding(watched.localAddress);
  return now.error == 0 && now.index != 0 && now.index != watched.interfaceIndex;
}

uint64_t TakePacketDrops(int socket) {
  // A ring socket answers with the longer form, a plain one with the first
  // two fields; both begin alike.
  tpacket_stats_v3 statistics{};
  socklen_t length = sizeof statistics;
  // It fails only on a descriptor that is no packet socket: nothing to add then.
  if (getsockopt(socket, SOL_PACKET, PACKET_STATISTICS, &statistics, &length) != 0) return 0;
  return statistics.tp_drops;
}
