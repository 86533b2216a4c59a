#include <gtest/gtest.h>

#include "CountingRulesTable.h"
#include "capture/rules/Classify.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::capture;

namespace {

std::string DirectionName(Direction direction) {
  switch (direction) {
    case Direction::Upload: return "upload";
    case Direction::Download: return "download";
    case Direction::None: return "nowhere";
  }
  return "?";
}

void ExpectCounted(const char* name, const Datagram& datagram, bool ipv6Counted, Direction direction,
                   uint32_t size) {
  SCOPED_TRACE(name);
  const Ipv6AddressSet interface = WatchedIpv6();
  const CountedDatagram counted =
      ClassifyDatagram(datagram, {Ipv4(kLocal), ipv6Counted ? &interface : nullptr});
  EXPECT_EQ(DirectionName(counted.direction), DirectionName(direction));
  EXPECT_EQ(counted.size, size);
}

TEST(ClassifyDatagram, CountingRules) {
  for (const CountingRule& rule : CountingRules()) {
    const Datagram whole{rule.datagram.data(), rule.datagram.size(), rule.datagram.size(),
                         rule.protocol, rule.segmentSize};
    ExpectCounted(rule.name, whole, rule.ipv6Counted, rule.direction, rule.size);
  }
}

// The packet ring and socket hand over a datagram cut after its headers: its
// size comes from its headers' lengths, else from its real length, never
// from the bytes captured.
TEST(ClassifyDatagram, ACutDatagramCountsByItsRealLength) {
  constexpr uint16_t kMss = 1448;
  const std::vector<uint8_t> ipv4 = Ipv4Header(kLocal, kOther, 0, 128);
  const std::vector<uint8_t> ipv6 = Ipv6Header(kOther6, kLocal6, 0);
  const std::vector<uint8_t> big = Joined(Ipv4Of(6, 0), TcpHeader(32));
  const std::vector<uint8_t> stated = Ipv4Header(kOther, kLocal, 1500, 20);
  struct Row {
    const char* name;
    const std::vector<uint8_t>& datagram;
    size_t length;
    uint16_t protocol;
    uint16_t segmentSize;
    Direction direction;
    uint32_t size;
  };
  const Row rows[] = {
      {"total length 0: real length", ipv4, 185000, ETH_P_IP, 0, Direction::Upload, 185014},
      {"payload length 0: real length", ipv6, 200000, ETH_P_IPV6, 0, Direction::Download, 200014},
      {"total length 0, in segments", big, 52 + 100 * kMss, ETH_P_IP, kMss, Direction::Download,
       100 * (52 + kMss + 14)},
      {"the header's length, not the real one", stated, 9000, ETH_P_IP, 0, Direction::Download, 1514},
  };
  for (const Row& row : rows) {
    const Datagram cut{row.datagram.data(), row.datagram.size(), row.length, row.protocol,
                       row.segmentSize};
    ExpectCounted(row.name, cut, true, row.direction, row.size);
  }
}

}  // namespace
