#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The packet socket puts an offload header (struct virtio_net_hdr, asked for
// with PACKET_VNET_HDR) right before each frame it hands over: it tells
// whether the kernel holds the datagram merged from several frames (receive
// offload, GRO) or not yet split into frames (segmentation offload, GSO and
// TSO), and the size of each frame's TCP or UDP payload then (the
// connection's MSS). The kernel fills it from the packet's own segmentation
// data (skb_shinfo's gso_size and gso_type), the numbers the driver or the
// software segmentation cuts the frames by.
inline constexpr size_t kOffloadHeaderBytes = 10;

// The datagram in a frame as the packet socket hands it over: `frame` holds
// its first `captured` bytes from the link header on, the offload header
// right before them; the IP header starts at `networkOffset`; `length` is
// the frame's real length and `protocol` its link protocol.
Datagram DatagramInFrame(const uint8_t* frame, size_t captured, size_t length,
                         size_t networkOffset, uint16_t protocol);

}  // namespace flowtally::capture
