#include "capture/rules/WireSegments.h"

#include <cstddef>

#include "capture/rules/ProtocolNumbers.h"

namespace flowtally::capture {

namespace {

// Where the header after an IPv6 datagram's extension headers starts, with
// its protocol in `protocol`; 0 when they cannot be read. A fragment is
// never segmented: its header ends the walk as one of no interest.
size_t PastExtensionHeaders(const Datagram& datagram, uint8_t& protocol) {
  const uint8_t* const bytes = datagram.data;
  size_t offset = kIpv6HeaderBytes;
  protocol = bytes[6];
  for (;;) {
    switch (protocol) {
      case IPPROTO_HOPOPTS:
      case IPPROTO_ROUTING:
      case IPPROTO_DSTOPTS:
        if (datagram.captured < offset + 2) return 0;
        protocol = bytes[offset];
        offset += (static_cast<size_t>(bytes[offset + 1]) + 1) * 8;
        break;
      case IPPROTO_AH:
        if (datagram.captured < offset + 2) return 0;
        protocol = bytes[offset];
        offset += (static_cast<size_t>(bytes[offset + 1]) + 2) * 4;
        break;
      default:
        return offset;
    }
  }
}

// The bytes before the TCP or UDP payload, which every segment carries
// again; 0 when they cannot be read.
size_t RepeatedHeaderBytes(const Datagram& datagram) {
  if (datagram.captured < 1) return 0;
  uint8_t protocol = 0;
  size_t offset = 0;
  if (datagram.protocol == ETH_P_IP) {
    if (datagram.captured < 20) return 0;
    offset = static_cast<size_t>(datagram.data[0] & 0x0F) * 4;
    protocol = datagram.data[9];
    if (offset < 20) return 0;
  } else if (datagram.protocol == ETH_P_IPV6) {
    if (datagram.captured < kIpv6HeaderBytes) return 0;
    offset = PastExtensionHeaders(datagram, protocol);
    if (offset == 0) return 0;
  } else {
    return 0;
  }
  switch (protocol) {
    case IPPROTO_TCP: {
      // The data offset, in 32-bit words, is the upper half of byte 12.
      if (datagram.captured < offset + 13) return 0;
      const size_t tcpHeader = static_cast<size_t>(datagram.data[offset + 12] >> 4) * 4;
      return tcpHeader < kMinimalTcpHeaderBytes ? 0 : offset + tcpHeader;
    }
    case IPPROTO_UDP:
      return offset + kUdpHeaderBytes;
    default:
      return 0;
  }
}

}  // namespace

uint32_t WireBytes(const Datagram& datagram, uint32_t ipLength) {
  const uint32_t whole = ipLength + kLinkHeaderBytes;
  if (datagram.segmentSize == 0) return whole;
  const size_t headers = RepeatedHeaderBytes(datagram);
  if (headers == 0 || ipLength <= headers) return whole;
  const uint64_t payload = ipLength - headers;
  const uint64_t segments = (payload + datagram.segmentSize - 1) / datagram.segmentSize;
  if (segments <= 1) return whole;
  return static_cast<uint32_t>(ipLength + (segments - 1) * headers + segments * kLinkHeaderBytes);
}

}  // namespace flowtally::capture
