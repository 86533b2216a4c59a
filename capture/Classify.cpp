#include "capture/Classify.h"

#include <cstring>

namespace {

// Every counted datagram also carries the 14 bytes of an Ethernet header.
constexpr uint32_t kLinkHeaderBytes = 14;
constexpr size_t kMinimalIpv4Header = 20;

// An address as it lies in the header: network byte order, like the watched one.
uint32_t ReadRawAddress(const uint8_t* bytes) {
  uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

bool IsMulticastGroup(uint8_t firstOctet) { return firstOctet >= 224 && firstOctet <= 239; }

}  // namespace

CountedDatagram ClassifyDatagram(const uint8_t* data, size_t captured, size_t length,
                                 uint32_t localAddress) {
  if (captured < kMinimalIpv4Header) return {};

  const uint32_t totalLength = static_cast<uint32_t>(data[2]) << 8 | data[3];
  // A datagram over 64 KB (IPv4 BIG TCP) carries total length 0; only the
  // socket knows its real length then.
  const uint32_t ipLength = totalLength != 0 ? totalLength : static_cast<uint32_t>(length);
  const uint32_t size = ipLength + kLinkHeaderBytes;

  // The source test comes first: our own datagrams are upload even when they
  // go to ourselves or to a multicast group.
  if (ReadRawAddress(data + 12) == localAddress) return {Direction::Upload, size};
  if (ReadRawAddress(data + 16) == localAddress || IsMulticastGroup(data[16])) {
    return {Direction::Download, size};
  }
  return {};
}
