#pragma once

#include <cstddef>
#include <cstdint>

enum class Direction { None, Upload, Download };

struct CountedDatagram {
  Direction direction = Direction::None;
  uint32_t size = 0;  // bytes to add: IPv4 total length + 14
};

// Decides which counter an IPv4 datagram goes to and by how much.
// `data` holds the first `captured` bytes of the datagram (the IPv4 header at
// offset 0); `length` is the datagram's real length as the socket saw it,
// used only when the header's total length is 0 (oversized datagrams).
// `localAddress` is the watched address in network byte order.
CountedDatagram ClassifyDatagram(const uint8_t* data, size_t captured, size_t length,
                                 uint32_t localAddress);
