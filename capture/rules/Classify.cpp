#include "capture/rules/Classify.h"

#include <cstring>

#include "capture/rules/ProtocolNumbers.h"
#include "capture/rules/WireSegments.h"

namespace flowtally::capture {

namespace {

// An address as it lies in the header: network byte order, like the watched one.
uint32_t ReadRawAddress(const uint8_t* bytes) {
  uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

uint32_t ReadBigEndian16(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 8 | bytes[1];
}

bool IsMulticastGroup(uint8_t firstOctet) { return firstOctet >= 224 && firstOctet <= 239; }

CountedDatagram ClassifyIpv4(const Datagram& datagram, uint32_t localAddress) {
  if (datagram.captured < kMinimalIpv4HeaderBytes) return {};
  const uint8_t* const header = datagram.data;
  const uint32_t totalLength = ReadBigEndian16(header + 2);
  // A datagram over 64 KB (IPv4 BIG TCP) carries total length 0; only the
  // socket knows its real length then.
  const uint32_t ipLength = totalLength != 0 ? totalLength : static_cast<uint32_t>(datagram.length);
  const uint32_t size = WireBytes(datagram, ipLength);

  // The source test comes first: our own datagrams are upload even when they
  // go to ourselves or to a multicast group.
  if (ReadRawAddress(header + 12) == localAddress) return {Direction::Upload, size};
  if (ReadRawAddress(header + 16) == localAddress || IsMulticastGroup(header[16])) {
    return {Direction::Download, size};
  }
  return {};
}

CountedDatagram ClassifyIpv6(const Datagram& datagram, const Ipv6AddressSet& interfaceAddresses) {
  if (datagram.captured < kIpv6HeaderBytes) return {};
  const uint8_t* const header = datagram.data;
  const uint32_t payloadLength = ReadBigEndian16(header + 4);
  // 0 for a jumbo datagram (IPv6 BIG TCP): its real length then.
  const uint32_t ipLength =
      payloadLength != 0 ? kIpv6HeaderBytes + payloadLength : static_cast<uint32_t>(datagram.length);
  const uint32_t size = WireBytes(datagram, ipLength);

  const uint8_t* const source = header + 8;
  const uint8_t* const destination = header + 24;
  // As with IPv4, the source first.
  if (interfaceAddresses.Contains(source)) return {Direction::Upload, size};
  if (interfaceAddresses.Contains(destination) || destination[0] == 0xFF) {
    return {Direction::Download, size};
  }
  return {};
}

}  // namespace

CountedDatagram ClassifyDatagram(const Datagram& datagram, const WatchedAddresses& watched) {
  switch (datagram.protocol) {
    case ETH_P_IP:
      return ClassifyIpv4(datagram, watched.ipv4);
    case ETH_P_IPV6:
      return watched.ipv6 != nullptr ? ClassifyIpv6(datagram, *watched.ipv6) : CountedDatagram{};
    default:
      return {};
  }
}

}  // namespace flowtally::capture
