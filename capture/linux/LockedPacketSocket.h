#pragma once

#include <cstdint>

#include "util/UniqueFd.h"

namespace flowtally::capture {

struct InterfaceLookup {
  int error = 0;  // errno of a failed lookup; the index is 0 then
  int index = 0;  // 0: no interface holds the address
};

// The interface that holds the IPv4 address `address` (network byte order).
InterfaceLookup FindInterfaceHolding(uint32_t address);

// A packet socket with its filter (or the kernel's counter) locked on it.
struct LockedPacketSocket {
  int error = 0;  // errno of the failed step; the descriptors are then invalid
  util::UniqueFd socket;
  // With the kernel's counter on the socket: its counters and its watched
  // addresses (capture/linux/KernelCountingLayout.h); else invalid.
  util::UniqueFd counters;
  util::UniqueFd watched;
  // Opened for the watched address (capture/linux/WatchedInterface.h): that
  // address, network byte order, and the interface bound to (0: none held
  // the address, every interface); whether that interface's IPv6 datagrams
  // come too.
  uint32_t localAddress = 0;
  int interfaceIndex = 0;
  bool passesIpv6 = false;
};

// The packet socket the meter counts on: SOCK_RAW with the offload header
// before each frame (PACKET_VNET_HDR, which a SOCK_DGRAM socket refuses), so
// that merged and not yet segmented datagrams tell their segment size;
// bound to interface `interfaceIndex` (0: none, every interface) but
// receiving nothing yet (protocol 0), with the watched-datagram filter for
// `localAddress` attached and locked: it passes only the headers of the
// watched address's IPv4 datagrams and, with `countIpv6` and an interface,
// of that interface's IPv6 datagrams; whoever holds the socket can neither
// widen nor remove it, but may send any frame on it: it never leaves the
// process that opened it. Needs CAP_NET_RAW; flowtally-capture opens it for
// a meter that has none.
LockedPacketSocket OpenLockedPacketSocket(uint32_t localAddress, int interfaceIndex,
                                          bool countIpv6);

// The packet socket the kernel counts on: SOCK_DGRAM (each datagram from
// its IP header on), bound to interface `interfaceIndex` (0: every
// interface) but receiving nothing yet, with the kernel's counter
// (capture/linux/WatchedCounter.bpf.c) attached and locked in place of the
// watched-datagram filter. The counter passes no datagram at all: the
// socket's owner learns only the counts, from the two maps that come with
// it. Needs CAP_NET_RAW and CAP_BPF.
LockedPacketSocket OpenCountingPacketSocket(int interfaceIndex);

}  // namespace flowtally::capture
