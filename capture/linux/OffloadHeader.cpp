#include "capture/linux/OffloadHeader.h"

#include <cstring>

namespace flowtally::capture {

namespace {

// struct virtio_net_hdr (linux/virtio_net.h, which C++ cannot include): the
// packet socket writes it in the machine's own byte order.
struct OffloadHeader {
  uint8_t flags;
  uint8_t gsoType;
  uint16_t headerLength;  // a hint for the linear part only, not the headers
  uint16_t gsoSize;
  uint16_t checksumStart;
  uint16_t checksumOffset;
};
static_assert(sizeof(OffloadHeader) == kOffloadHeaderBytes);

// Its gsoType values, the low bits; the high bit marks ECN.
constexpr uint8_t kGsoTcpIpv4 = 1;
constexpr uint8_t kGsoTcpIpv6 = 4;
constexpr uint8_t kGsoUdpL4 = 5;  // UDP segmentation: each frame a UDP datagram of its own
constexpr uint8_t kGsoTypeMask = 0x7F;

// 0 when the datagram travels as it is, or is segmented in a way other than
// TCP or UDP segments (whose frames the counting cannot tell).
uint16_t SegmentSize(const OffloadHeader& header) {
  switch (header.gsoType & kGsoTypeMask) {
    case kGsoTcpIpv4:
    case kGsoTcpIpv6:
    case kGsoUdpL4:
      return header.gsoSize;
    default:
      return 0;
  }
}

}  // namespace

Datagram DatagramInFrame(const uint8_t* frame, size_t captured, size_t length,
                         size_t networkOffset, uint16_t protocol) {
  OffloadHeader header;
  std::memcpy(&header, frame - kOffloadHeaderBytes, sizeof header);
  Datagram datagram;
  datagram.data = frame + networkOffset;
  datagram.captured = captured > networkOffset ? captured - networkOffset : 0;
  datagram.length = length > networkOffset ? length - networkOffset : 0;
  datagram.protocol = protocol;
  datagram.segmentSize = SegmentSize(header);
  return datagram;
}

}  // namespace flowtally::capture
