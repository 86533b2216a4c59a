#include "capture/linux/WatchedInterface.h"

#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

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

LockedPacketSocket OpenOnWatchedInterface(uint32_t localAddress, const CaptureOptions& options,
                                          SocketFilter filter) {
  const InterfaceLookup where = FindInterfaceHolding(localAddress);
  if (where.error != 0) {
    LockedPacketSocket failed;
    failed.error = where.error;
    return failed;
  }
  const bool countInKernel = filter == SocketFilter::KernelCounter;
  LockedPacketSocket opened =
      countInKernel ? OpenCountingPacketSocket(where.index)
                    : OpenLockedPacketSocket(localAddress, where.index, options.countIpv6);
  if (opened.error != 0) return opened;
  // Where the socket is bound; -1: that interface is gone already.
  opened.interfaceIndex = BoundInterface(opened.socket.Get());
  if (opened.interfaceIndex < 0) {
    LockedPacketSocket gone;
    gone.error = ENODEV;
    return gone;
  }
  opened.localAddress = localAddress;
  // The filter the socket came with passes IPv6 only of an interface.
  opened.passesIpv6 = options.countIpv6 && opened.interfaceIndex != 0;
  return opened;
}

int StartReceiving(const LockedPacketSocket& watched) {
  sockaddr_ll bound{};
  bound.sll_family = AF_PACKET;
  bound.sll_protocol = htons(ETH_P_ALL);
  bound.sll_ifindex = watched.interfaceIndex;
  return bind(watched.socket.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0
             ? 0
             : errno;
}

bool WatchedInterfaceMoved(const LockedPacketSocket& watched) {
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

void TakePendingSocketError(int socket) {
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
}

}  // namespace flowtally::capture
