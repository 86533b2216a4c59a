#pragma once

#include <cstdint>
#include <vector>

#include "capture/rules/Classify.h"
#include "capture/rules/Ipv6AddressSet.h"
#include "capture/rules/ProtocolNumbers.h"
#include "support/CraftedDatagram.h"

// The counting rules as one table of crafted datagrams, which both copies of
// the rules must count alike: the meter's classification of what the packet
// ring or socket hands over, and the kernel's counter.

inline const char* const kLocal = "192.0.2.10";
inline const char* const kOther = "192.0.2.20";
inline const char* const kLocal6 = "2001:db8::10";
inline const char* const kTemporary6 = "2001:db8::7a3f:1c2e";  // a privacy address beside it
inline const char* const kOther6 = "2001:db8::20";

// The watched interface's IPv6 addresses, where a row counts IPv6.
inline flowtally::capture::Ipv6AddressSet WatchedIpv6() {
  return flowtally::capture::Ipv6AddressSet({Ipv6(kLocal6), Ipv6(kTemporary6)});
}

struct CountingRule {
  const char* name;
  // The datagram from its IP header on, every byte of it: its real length
  // is its size (the headers' own lengths may say otherwise).
  std::vector<uint8_t> datagram;
  flowtally::capture::Direction direction;
  uint32_t size;  // the bytes its counter gets
  uint16_t segmentSize = 0;  // the kernel's segment size for it; 0: none
  uint16_t protocol = ETH_P_IP;  // its link protocol
  bool ipv6Counted = true;  // false: IPv6 counts nowhere
};

// An IPv4 datagram from another host to the watched address, of protocol
// `protocol`, whose header gives `totalLength`, the header `headerWords`
// 32-bit words long.
inline std::vector<uint8_t> Ipv4Of(uint8_t protocol, uint16_t totalLength, uint8_t headerWords = 5) {
  std::vector<uint8_t> header = Ipv4Header(kOther, kLocal, totalLength, headerWords * 4);
  header[0] = static_cast<uint8_t>(0x40 | headerWords);
  header[9] = protocol;
  return header;
}

// An IPv6 extension header of 8 bytes, followed by `next`.
inline std::vector<uint8_t> Extension(uint8_t next) { return {next, 0, 0, 0, 0, 0, 0, 0}; }

// `bytes` made `size` bytes long with zeros: the rest of the datagram.
inline std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

inline std::vector<CountingRule> CountingRules() {
  using flowtally::capture::Direction;
  constexpr uint16_t kMss = 1448;
  const std::vector<uint8_t> tcp = Joined(Ipv4Of(6, 52 + 10 * kMss), TcpHeader(32));
  const std::vector<uint8_t> uneven = Joined(Ipv4Of(6, 52 + 10000), TcpHeader(32));
  const std::vector<uint8_t> single = Joined(Ipv4Of(6, 52 + kMss), TcpHeader(32));
  const std::vector<uint8_t> options = Joined(Ipv4Of(6, 24 + 20 + 3 * 1000, 6), TcpHeader(20));
  const std::vector<uint8_t> udp = Joined(Ipv4Of(17, 28 + 4 * 1472), std::vector<uint8_t>(8));
  const std::vector<uint8_t> big = Padded(Joined(Ipv4Of(6, 0), TcpHeader(32)), 52 + 2 * kMss);
  const std::vector<uint8_t> cutShort(tcp.begin(), tcp.begin() + 32);
  const std::vector<uint8_t> hopByHopThenUdp =
      Joined(Ipv6Header(kOther6, kLocal6, 8 + 8 + 100, 0), Extension(17));
  const std::vector<uint8_t> fragment =
      Joined(Ipv6Header(kOther6, kLocal6, 8 + 1232, 44), Extension(17));
  const std::vector<uint8_t> whole = Ipv6Header(kOther6, kLocal6, 100);
  const std::vector<uint8_t> superPacket =
      Joined(Joined(Ipv6Header(kLocal6, kOther6, 8 + 32 + 20 * 1428, 60), Extension(6)),
             TcpHeader(32));
  return {
      // IPv4: total length + 14, the source first, then the destination or a group.
      {"own to own: source first", Ipv4Header(kLocal, kLocal, 84), Direction::Upload, 98},
      {"own to multicast: source first", Ipv4Header(kLocal, "239.255.255.250", 300),
       Direction::Upload, 314},
      {"other to own", Ipv4Header(kOther, kLocal, 60), Direction::Download, 74},
      {"other to multicast", Ipv4Header(kOther, "239.255.255.250", 300), Direction::Download, 314},
      {"other to 224.0.0.1, lowest group", Ipv4Header(kOther, "224.0.0.1", 32),
       Direction::Download, 46},
      {"other to 239.1.2.3, highest block", Ipv4Header(kOther, "239.1.2.3", 32),
       Direction::Download, 46},
      {"other to 223.255.255.255, below groups", Ipv4Header(kOther, "223.255.255.255", 32),
       Direction::None, 0},
      {"other to 240.0.0.1, above groups", Ipv4Header(kOther, "240.0.0.1", 32), Direction::None, 0},
      {"broadcast", Ipv4Header(kOther, "255.255.255.255", 328), Direction::None, 0},
      {"third host", Ipv4Header(kOther, "192.0.2.30", 1500), Direction::None, 0},
      {"size from header, 20 bytes there", Ipv4Header(kOther, kLocal, 1500, 20),
       Direction::Download, 1514},
      {"size from header, both bytes count", Ipv4Header(kLocal, kOther, 0x0102, 128),
       Direction::Upload, 272},
      {"largest total length", Ipv4Header(kLocal, kOther, 65535, 128), Direction::Upload, 65549},
      {"19 bytes", Ipv4Header(kLocal, kOther, 1500, 19), Direction::None, 0},
      {"total length 0: real length", Ipv4Header(kLocal, kOther, 0, 1000), Direction::Upload, 1014},
      {"an IPv6 datagram is no IPv4 one", Ipv6Header(kOther6, kLocal6, 100), Direction::None, 0, 0,
       ETH_P_IPV6, false},
      {"another link protocol", Ipv4Header(kOther, kLocal, 60), Direction::None, 0, 0, 0x0806 /* ARP */},
      // Merged by the receiving side or not yet split by the sending one: the
      // wire carries one frame per segment, each with the headers again
      // (20-byte IPv4, 32-byte TCP with timestamps: 52) and its link header.
      {"ten full segments", tcp, Direction::Download, 10 * (52 + kMss + 14), kMss},
      {"the last one shorter: 6 full, 1312 bytes", uneven, Direction::Download,
       7 * (52 + 14) + 10000, kMss},
      {"one segment: counted as it is", single, Direction::Download, 52 + kMss + 14, kMss},
      {"no segment size: counted as it is", tcp, Direction::Download, 52 + 10 * kMss + 14},
      {"IP options and a plain TCP header each time", options, Direction::Download,
       3 * (44 + 1000 + 14), 1000},
      {"UDP segmentation: a datagram each", udp, Direction::Download, 4 * (28 + 1472 + 14), 1472},
      {"total length 0: real length, in segments", big, Direction::Download, 2 * (52 + kMss + 14),
       kMss},
      {"neither TCP nor UDP: as it is", Ipv4Of(1, 20 + 3000), Direction::Download, 3034, 1000},
      {"TCP header not there: as it is", cutShort, Direction::Download, 52 + 10 * kMss + 14, kMss},
      // IPv6: the interface's addresses and the groups, 40 + payload length + 14.
      {"own to other", Ipv6Header(kLocal6, kOther6, 100), Direction::Upload, 154, 0, ETH_P_IPV6},
      {"temporary address to other", Ipv6Header(kTemporary6, kOther6, 100), Direction::Upload, 154,
       0, ETH_P_IPV6},
      {"other to own", Ipv6Header(kOther6, kLocal6, 1000), Direction::Download, 1054, 0, ETH_P_IPV6},
      {"other to temporary address", Ipv6Header(kOther6, kTemporary6, 0x0102), Direction::Download,
       312, 0, ETH_P_IPV6},
      {"own to own: source first", Ipv6Header(kLocal6, kLocal6, 10), Direction::Upload, 64, 0,
       ETH_P_IPV6},
      {"other to all nodes", Ipv6Header("fe80::2", "ff02::1", 64), Direction::Download, 118, 0,
       ETH_P_IPV6},
      {"other to ff0e::101, global group", Ipv6Header(kOther6, "ff0e::101", 64), Direction::Download,
       118, 0, ETH_P_IPV6},
      {"own to a group: source first", Ipv6Header(kLocal6, "ff02::16", 64), Direction::Upload, 118,
       0, ETH_P_IPV6},
      {"other to a third host", Ipv6Header(kOther6, "2001:db8::30", 64), Direction::None, 0, 0,
       ETH_P_IPV6},
      {"other to fe00::1, just below groups", Ipv6Header(kOther6, "fe00::1", 64), Direction::None,
       0, 0, ETH_P_IPV6},
      {"extension headers are in the payload length", hopByHopThenUdp, Direction::Download, 170, 0,
       ETH_P_IPV6},
      {"each fragment counts as it is", fragment, Direction::Download, 1294, 0, ETH_P_IPV6},
      {"payload length 0: real length", Padded(Ipv6Header(kOther6, kLocal6, 0), 1000),
       Direction::Download, 1014, 0, ETH_P_IPV6},
      {"39 bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 39), Direction::None, 0, 0,
       ETH_P_IPV6},
      {"segments after an extension header, each with it", superPacket, Direction::Upload,
       20 * (40 + 8 + 32 + 1428 + 14), 1428, ETH_P_IPV6},
      {"IPv6 not counted: not even a group", Ipv6Header("fe80::2", "ff02::1", 64), Direction::None,
       0, 0, ETH_P_IPV6, false},
  };
}
