#include "capture/WatchedSocket.h"

#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "capture/LockedPacketSocket.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

using namespace flowtally::util;

namespace {

// The interface index the packet socket is bound to now; -1 once that
// interface was removed, or when the socket cannot say.
int BoundInterface(int socket) {
  sockaddr_ll bound{};
  socklen_t length = sizeof bound;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return -1;
  return bound.sll_ifindex;
}

}  // namespace

WatchedSocket OpenWatchedSocket(uint32_t localAddress, const CaptureOptions& options, SocketFilter filter) {
  WatchedSocket watched;
  const InterfaceLookup where = FindInterfaceHolding(localAddress);
  if (where.error != 0) {
    watched.error = where.error;
    return watched;
  }
  const bool countInKernel = filter == SocketFilter::KernelCounter;
  LockedPacketSocket opened =
      countInKernel ? OpenCountingPacketSocket(where.index)
                    : OpenLockedPacketSocket(localAddress, where.index, options.countIpv6);
  if (opened.error != 0) {
    watched.error = opened.error;
    return watched;
  }
  // Where the socket is bound; -1: that interface is gone already.
  watched.interfaceIndex = BoundInterface(opened.socket.Get());
  if (watched.interfaceIndex < 0) {
    watched.error = ENODEV;
    return watched;
  }
  watched.localAddress = localAddress;
  // The filter the socket came with passes IPv6 only of an interface.
  watched.passesIpv6 = options.countIpv6 && watched.interfaceIndex != 0;
  watched.socket = std::move(opened.socket);
  watched.counters = std::move(opened.counters);
  watched.watched = std::move(opened.watched);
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
  static RepeatingFailure failure("cannot read the count of dropped datagrams");
  if (getsockopt(socket, SOL_PACKET, PACKET_STATISTICS, &statistics, &length) != 0) {
    failure.Report(errno);
    return 0;
  }
  return statistics.tp_drops;
}

}  // namespace flowtally::capture
