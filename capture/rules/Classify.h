#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/rules/DatagramSource.h"
#include "capture/rules/Ipv6AddressSet.h"

namespace flowtally::capture {

enum class Direction { None, Upload, Download };

struct CountedDatagram {
  Direction direction = Direction::None;
  uint32_t size = 0;  // bytes to add: the frames the wire carries for it
};

// What a datagram's addresses are compared with.
struct WatchedAddresses {
  uint32_t ipv4 = 0;  // the watched address, network byte order
  // Its interface's IPv6 addresses while IPv6 is counted; null: IPv6 counts nowhere.
  const Ipv6AddressSet* ipv6 = nullptr;
};

// Decides which counter a datagram goes to and by how much.
// IPv4: from the watched address is upload; else to it or to 224.0.0.0/4 is
// download; size = total length + 14 (the real length when the header says
// 0: oversized datagrams). Nothing else of the header is read.
// IPv6: from one of the interface's addresses is upload; else to one of them
// or to ff00::/8 is download; size = 40 + payload length + 14 (the real
// length when it says 0).
// A datagram merged from frames or yet to be split (segmentSize) counts as
// the frames the wire carries: each segment's IP and TCP or UDP headers and
// its 14-byte link header (capture/rules/WireSegments.h).
CountedDatagram ClassifyDatagram(const Datagram& datagram, const WatchedAddresses& watched);

}  // namespace flowtally::capture
