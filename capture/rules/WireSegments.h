#pragma once

#include <cstdint>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The bytes the wire carries for `datagram`, whose IP length (header on) is
// `ipLength`: ipLength + 14 for one that travels as it is. One the kernel
// merged from frames or has yet to split into them (a segment size given)
// is as many frames as its TCP or UDP payload fills segments, each with the
// datagram's headers again (IP with its options or extension headers, TCP
// with its options, or UDP) and a 14-byte link header. When its headers
// cannot be read (not TCP or UDP, not in the captured bytes), or it fills
// one segment only, it counts as one that travels as it is.
uint32_t WireBytes(const Datagram& datagram, uint32_t ipLength);

}  // namespace flowtally::capture
