#pragma once

#include <cstdint>

#include "capture/CaptureOptions.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

// The locked packet socket (capture/LockedPacketSocket.h) for the interface
// that holds the watched address, opened by this process (which needs the
// right to: flowtally-capture does it for a meter that has none).
struct WatchedSocket {
  int error = 0;  // errno of the failed step; the socket is then invalid
  util::UniqueFd socket;
  // With the kernel's counter on the socket, its two maps; else invalid.
  util::UniqueFd counters;
  util::UniqueFd watched;
  uint32_t localAddress = 0;  // the watched address, network byte order
  int interfaceIndex = 0;  // 0: no interface holds the address, all of them
  bool passesIpv6 = false;  // the interface's IPv6 datagrams come too
};

// What the socket carries locked: the watched-datagram filter, or the
// kernel's counter (capture/LockedPacketSocket.h).
enum class SocketFilter { WatchedDatagrams, KernelCounter };

// Opens the socket; EPERM without the right to. It receives nothing until
// StartReceiving, so a ring or the counter's addresses can be set up first
// and no datagram of another interface is queued or counted meanwhile.
WatchedSocket OpenWatchedSocket(uint32_t localAddress, const CaptureOptions& options,
                                SocketFilter filter = SocketFilter::WatchedDatagrams);

// Binds to every protocol (ETH_P_ALL, not ETH_P_IP: only it also sees the
// outgoing datagrams) of the watched interface; 0 or errno.
int StartReceiving(const WatchedSocket& watched);

// True when the interface `watched` is bound to is gone, or it reads every
// interface, and another interface now holds its address. While none holds
// it, or the lookup fails, the socket is left as it is: false.
bool WatchedInterfaceMoved(const WatchedSocket& watched);

// The interface whose IPv6 datagrams `watched` passes; 0: none.
inline int Ipv6Interface(const WatchedSocket& watched) {
  return watched.passesIpv6 ? watched.interfaceIndex : 0;
}

// The datagrams the kernel dropped on `socket` since the last call: reading
// the packet statistics resets them.
uint64_t TakePacketDrops(int socket);

}  // namespace flowtally::capture
