#pragma once

#include <cstdint>

#include "capture/linux/LockedPacketSocket.h"
#include "capture/rules/CaptureOptions.h"

namespace flowtally::capture {

// What the socket carries locked: the watched-datagram filter, or the
// kernel's counter (capture/linux/LockedPacketSocket.h).
enum class SocketFilter { WatchedDatagrams, KernelCounter };

// Opens the locked packet socket for the interface that holds the watched
// address; EPERM without the right to (flowtally-capture does it for a meter
// that has none). It receives nothing until
// StartReceiving, so a ring or the counter's addresses can be set up first
// and no datagram of another interface is queued or counted meanwhile.
LockedPacketSocket OpenOnWatchedInterface(uint32_t localAddress, const CaptureOptions& options,
                                          SocketFilter filter = SocketFilter::WatchedDatagrams);

// Binds to every protocol (ETH_P_ALL, not ETH_P_IP: only it also sees the
// outgoing datagrams) of the watched interface; 0 or errno.
int StartReceiving(const LockedPacketSocket& watched);

// True when the interface `watched` is bound to is gone, or it reads every
// interface, and another interface now holds its address. While none holds
// it, or the lookup fails, the socket is left as it is: false.
bool WatchedInterfaceMoved(const LockedPacketSocket& watched);

// The interface whose IPv6 datagrams `watched` passes; 0: none.
inline int Ipv6Interface(const LockedPacketSocket& watched) {
  return watched.passesIpv6 ? watched.interfaceIndex : 0;
}

// The datagrams the kernel dropped on `socket` since the last call: reading
// the packet statistics resets them.
uint64_t TakePacketDrops(int socket);

// Takes the pending error of `socket` (ENETDOWN when the interface went
// down), which only a receive would take otherwise: left pending, it keeps
// the socket polling failed after the interface is back.
void TakePendingSocketError(int socket);

}  // namespace flowtally::capture
