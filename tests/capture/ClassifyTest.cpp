#include <gtest/gtest.h>

#include "support/CraftedDatagram.h"
#include "capture/Classify.h"

namespace {

const char* const kLocal = "192.0.2.10";
const char* const kOther = "192.0.2.20";

struct Row {
  const char* name;
  std::vector<uint8_t> datagram;
  size_t length;  // the real length the socket reported
  Direction direction;
  uint32_t size;
};

std::string DirectionName(Direction direction) {
  switch (direction) {
    case Direction::Upload: return "upload";
    case Direction::Download: return "download";
    case Direction::None: return "nowhere";
  }
  return "?";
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CountedDatagram counted =
        ClassifyDatagram(row.datagram.data(), row.datagram.size(), row.length, Ipv4(kLocal));
    EXPECT_EQ(DirectionName(counted.direction), DirectionName(row.direction));
    EXPECT_EQ(counted.size, row.size);
  }
}

}  // namespace
