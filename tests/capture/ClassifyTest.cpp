#include <gtest/gtest.h>

#include "capture/Classify.h"
#include "capture/ProtocolNumbers.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::capture;

namespace {

const char* const kLocal = "192.0.2.10";
const char* const kOther = "192.0.2.20";
const char* const kLocal6 = "2001:db8::10";
const char* const kTemporary6 = "2001:db8::7a3f:1c2e";  // a privacy address beside it
const char* const kOther6 = "2001:db8::20";

struct Row {
  const char* name;
  std::vector<uint8_t> datagram;
  size_t length;  // the real length the socket reported
  Direction direction;
  uint32_t size;
  uint16_t segmentSize = 0;  // from the offload header
  uint16_t protocol = ETH_P_IP;
};

std::string DirectionName(Direction direction) {
  switch (direction) {
    case Direction::Upload: return "upload";
    case Direction::Download: return "download";
    case Direction::None: return "nowhere";
  }
  return "?";
}

void ExpectCounted(const Row& row, const WatchedAddresses& watched) {
  SCOPED_TRACE(row.name);
  const Datagram datagram{row.datagram.data(), row.datagram.size(), row.length, row.protocol,
                          row.segmentSize};
  const CountedDatagram counted = ClassifyDatagram(datagram, watched);
  EXPECT_EQ(DirectionName(counted.direction), DirectionName(row.direction));
  EXPECT_EQ(counted.size, row.size);
}

TEST(ClassifyDatagram, CountingRules) {
  const Row rows[] = {
      {"own to own: source first", Ipv4Header(kLocal, kLocal, 84), 84, Direction::Upload, 98},
      {"own to multicast: source first", Ipv4Header(kLocal, "239.255.255.250", 300), 300,
       Direction::Upload, 314},
      {"other to own", Ipv4Header(kOther, kLocal, 60), 60, Direction::Download, 74},
      {"other to multicast", Ipv4Header(kOther, "239.255.255.250", 300), 300,
       Direction::Download, 314},
      {"other to 224.0.0.1, lowest group", Ipv4Header(kOther, "224.0.0.1", 32), 32,
       Direction::Download, 46},
      {"other to 239.1.2.3, highest block", Ipv4Header(kOther, "239.1.2.3", 32), 32,
       Direction::Download, 46},
      {"other to 223.255.255.255, below groups", Ipv4Header(kOther, "223.255.255.255", 32), 32,
       Direction::None, 0},
      {"other to 240.0.0.1, above groups", Ipv4Header(kOther, "240.0.0.1", 32), 32,
       Direction::None, 0},
      {"broadcast", Ipv4Header(kOther, "255.255.255.255", 328), 328, Direction::None, 0},
      {"third host", Ipv4Header(kOther, "192.0.2.30", 1500), 1500, Direction::None, 0},
      {"size from header, 20 bytes seen", Ipv4Header(kOther, kLocal, 1500, 20), 20,
       Direction::Download, 1514},
      {"size from header, both bytes count", Ipv4Header(kLocal, kOther, 0x0102, 128), 258,
       Direction::Upload, 272},
      {"largest total length", Ipv4Header(kLocal, kOther, 65535, 128), 65535,
       Direction::Upload, 65549},
      {"19 bytes", Ipv4Header(kLocal, kOther, 1500, 19), 1500, Direction::None, 0},
      {"total length 0: real length", Ipv4Header(kLocal, kOther, 0, 128), 185000,
       Direction::Upload, 185014},
      {"an IPv6 datagram is no IPv4 one", Ipv6Header(kOther6, kLocal6, 100), 140,
       Direction::None, 0, 0, ETH_P_IPV6},
      {"another link protocol", Ipv4Header(kOther, kLocal, 60), 60, Direction::None, 0, 0,
       0x0806 /* ARP */},
  };
  for (const Row& row : rows) ExpectCounted(row, {Ipv4(kLocal), nullptr});
}

// An IPv4 datagram of protocol `protocol` whose header gives `totalLength`,
// its header `headerWords` 32-bit words long.
std::vector<uint8_t> Ipv4Of(uint8_t protocol, uint16_t totalLength, uint8_t headerWords = 5) {
  std::vector<uint8_t> header = Ipv4Header(kOther, kLocal, totalLength, headerWords * 4);
  header[0] = static_cast<uint8_t>(0x40 | headerWords);
  header[9] = protocol;
  return header;
}

// Merged by the receiving side or not yet split by the sending one: the wire
// carries one frame per segment, each with the headers again (20-byte IPv4,
// 32-byte TCP with timestamps: 52) and its 14-byte link header.
TEST(ClassifyDatagram, ASuperPacketCountsAsTheFramesOfItsSegments) {
  constexpr uint16_t kMss = 1448;
  const std::vector<uint8_t> tcp = Joined(Ipv4Of(6, 52 + 10 * kMss), TcpHeader(32));
  const std::vector<uint8_t> uneven = Joined(Ipv4Of(6, 52 + 10000), TcpHeader(32));
  const std::vector<uint8_t> single = Joined(Ipv4Of(6, 52 + kMss), TcpHeader(32));
  const std::vector<uint8_t> options = Joined(Ipv4Of(6, 24 + 20 + 3 * 1000, 6), TcpHeader(20));
  const std::vector<uint8_t> udp = Joined(Ipv4Of(17, 28 + 4 * 1472), std::vector<uint8_t>(8));
  const std::vector<uint8_t> big = Joined(Ipv4Of(6, 0), TcpHeader(32));
  const std::vector<uint8_t> icmp = Ipv4Of(1, 20 + 3000);
  const std::vector<uint8_t> cutShort(tcp.begin(), tcp.begin() + 32);
  const Row rows[] = {
      {"ten full segments", tcp, tcp.size(), Direction::Download, 10 * (52 + kMss + 14), kMss},
      {"the last one shorter: 6 full, 1312 bytes", uneven, uneven.size(), Direction::Download,
       7 * (52 + 14) + 10000, kMss},
      {"one segment: counted as it is", single, single.size(), Direction::Download,
       52 + kMss + 14, kMss},
      {"no segment size: counted as it is", tcp, tcp.size(), Direction::Download,
       52 + 10 * kMss + 14},
      {"IP options and a plain TCP header each time", options, options.size(),
       Direction::Download, 3 * (44 + 1000 + 14), 1000},
      {"UDP segmentation: a datagram each", udp, udp.size(), Direction::Download,
       4 * (28 + 1472 + 14), 1472},
      {"total length 0: real length", big, 52 + 100 * kMss, Direction::Download,
       100 * (52 + kMss + 14), kMss},
      {"neither TCP nor UDP: as it is", icmp, icmp.size(), Direction::Download, 3034, 1000},
      {"TCP header not captured: as it is", cutShort, cutShort.size(), Direction::Download,
       52 + 10 * kMss + 14, kMss},
  };
  for (const Row& row : rows) ExpectCounted(row, {Ipv4(kLocal), nullptr});
}

// An IPv6 extension header of 8 bytes, followed by `next`.
std::vector<uint8_t> Extension(uint8_t next) { return {next, 0, 0, 0, 0, 0, 0, 0}; }

TEST(ClassifyDatagram, Ipv6CountsTheInterfacesAddressesAndGroups) {
  const Ipv6AddressSet interface({Ipv6(kLocal6), Ipv6(kTemporary6)});
  const std::vector<uint8_t> hopByHopThenUdp =
      Joined(Ipv6Header(kOther6, kLocal6, 8 + 8 + 100, 0), Extension(17));
  const std::vector<uint8_t> fragment =
      Joined(Ipv6Header(kOther6, kLocal6, 8 + 1232, 44), Extension(17));
  const std::vector<uint8_t> whole = Ipv6Header(kOther6, kLocal6, 100);
  const std::vector<uint8_t> superPacket =
      Joined(Joined(Ipv6Header(kLocal6, kOther6, 8 + 32 + 20 * 1428, 60), Extension(6)),
             TcpHeader(32));
  const Row rows[] = {
      {"own to other", Ipv6Header(kLocal6, kOther6, 100), 140, Direction::Upload, 154},
      {"temporary address to other", Ipv6Header(kTemporary6, kOther6, 100), 140,
       Direction::Upload, 154},
      {"other to own", Ipv6Header(kOther6, kLocal6, 1000), 1040, Direction::Download, 1054},
      {"other to temporary address", Ipv6Header(kOther6, kTemporary6, 0x0102), 298,
       Direction::Download, 312},
      {"own to own: source first", Ipv6Header(kLocal6, kLocal6, 10), 50, Direction::Upload, 64},
      {"other to all nodes", Ipv6Header("fe80::2", "ff02::1", 64), 104, Direction::Download, 118},
      {"other to ff0e::101, global group", Ipv6Header(kOther6, "ff0e::101", 64), 104,
       Direction::Download, 118},
      {"own to a group: source first", Ipv6Header(kLocal6, "ff02::16", 64), 104,
       Direction::Upload, 118},
      {"other to a third host", Ipv6Header(kOther6, "2001:db8::30", 64), 104, Direction::None, 0},
      {"other to fe00::1, just below groups", Ipv6Header(kOther6, "fe00::1", 64), 104,
       Direction::None, 0},
      {"extension headers are in the payload length", hopByHopThenUdp, 156, Direction::Download,
       170},
      {"each fragment counts as it is", fragment, 1280, Direction::Download, 1294},
      {"payload length 0: real length", Ipv6Header(kOther6, kLocal6, 0), 200000,
       Direction::Download, 200014},
      {"39 bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 39), 140, Direction::None,
       0},
      {"segments after an extension header, each with it", superPacket, 40 + 8 + 32 + 20 * 1428,
       Direction::Upload, 20 * (40 + 8 + 32 + 1428 + 14), 1428},
  };
  for (Row row : rows) {
    row.protocol = ETH_P_IPV6;
    ExpectCounted(row, {Ipv4(kLocal), &interface});
  }
}

TEST(ClassifyDatagram, WithoutTheInterfacesAddressesIpv6CountsNowhere) {
  const Row groupDatagram{"other to all nodes", Ipv6Header("fe80::2", "ff02::1", 64), 104,
                          Direction::None, 0, 0, ETH_P_IPV6};
  ExpectCounted(groupDatagram, {Ipv4(kLocal), nullptr});
}

}  // namespace
