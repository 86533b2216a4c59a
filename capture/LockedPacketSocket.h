#pragma once

#include <cstdint>

#include "capture/UniqueFd.h"

struct InterfaceLookup {
  int error = 0;  // errno of a failed lookup; the index is 0 then
  int index = 0;  // 0: no interface holds the address
};

// The interface that holds the IPv4 address `address` (network byte order).
InterfaceLookup FindInterfaceHolding(uint32_t address);

struct LockedPacketSocket {
  int error = 0;  // errno of the failed step; the socket is then invalid
  UniqueFd socket;
};

// The packet socket the meter counts on: SOCK_DGRAM (the IPv4 header comes
// first), bound to interface `interfaceIndex` (0: none, every interface) but
// receiving nothing yet (protocol 0), with the watched-datagram filter for
// `localAddress` attached and locked: it passes only the IPv4 headers of the
// watched address's datagrams, and whoever holds the socket can neither
// widen nor remove it. Needs CAP_NET_RAW; flowtally-capture opens it for a
// meter that has none.
LockedPacketSocket OpenLockedPacketSocket(uint32_t localAddress, int interfaceIndex);
