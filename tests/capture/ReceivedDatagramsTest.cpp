#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "capture/rules/CountingSink.h"
#include "capture/windows/ReceivedDatagrams.h"
#include "meter/MeterState.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

namespace {

const char* const kLocal = "192.0.2.10";
const char* const kOther = "192.0.2.20";

struct ReceiveCase {
  const char* name;
  std::vector<uint8_t> received;  // what one receive on the raw socket gave
  uint64_t upload;
  uint64_t download;
};

// A datagram of `totalLength` bytes received whole, as the raw socket hands
// it over: its header, then its payload.
std::vector<uint8_t> Whole(const char* source, const char* destination, uint16_t totalLength) {
  return Ipv4Header(source, destination, totalLength, totalLength);
}

// The raw socket in receive-all mode hands over every datagram of the
// interface whole; counted by the rules the packet socket's are counted by.
TEST(ReceivedDatagramsTest, EachReceiveCountsByTheCountingRules) {
  std::vector<uint8_t> ipv6FromOwn = Ipv6Header("2001:db8::10", "2001:db8::20", 60);
  const std::vector<uint8_t> localBytes = Ipv4Header(kLocal, kOther, 20);
  std::copy(localBytes.begin() + 12, localBytes.begin() + 16, ipv6FromOwn.begin() + 12);
  const ReceiveCase rows[] = {
      {"own to another host", Whole(kLocal, kOther, 1500), 1514, 0},
      {"own to a multicast group: source first", Whole(kLocal, "239.255.255.250", 300), 314, 0},
      {"own to own: source first", Whole(kLocal, kLocal, 84), 98, 0},
      {"another host to own", Whole(kOther, kLocal, 60), 0, 74},
      {"another host to a multicast group", Whole(kOther, "224.0.0.251", 100), 0, 114},
      {"another host to broadcast", Whole(kOther, "255.255.255.255", 328), 0, 0},
      {"between two other hosts", Whole(kOther, "192.0.2.30", 1500), 0, 0},
      {"the size is the header's, not the bytes received", Ipv4Header(kOther, kLocal, 1500, 40), 0, 1514},
      {"total length 0: the bytes received", Ipv4Header(kLocal, kOther, 0, 900), 914, 0},
      {"a minimal header alone", Ipv4Header(kOther, kLocal, 20), 0, 34},
      {"fewer bytes than a minimal header", Ipv4Header(kOther, kLocal, 1500, 19), 0, 0},
      {"nothing received", {}, 0, 0},
      {"not IPv4, though its bytes 12-15 are the watched address", ipv6FromOwn, 0, 0},
  };
  for (const ReceiveCase& row : rows) {
    SCOPED_TRACE(row.name);
    MeterState state;
    CountingSink sink(state, Ipv4(kLocal));
    HandOverReceived(row.received.data(), row.received.size(), sink);
    sink.AddToPending();
    EXPECT_EQ(state.m_pendingUpload.load(), row.upload);
    EXPECT_EQ(state.m_pendingDownload.load(), row.download);
  }
}

TEST(ReceivedDatagramsTest, ReceivesAddUp) {
  MeterState state;
  CountingSink sink(state, Ipv4(kLocal));
  for (const auto& received : {Whole(kLocal, kOther, 100), Whole(kOther, kLocal, 200), Whole(kLocal, kOther, 300),
                               Whole(kOther, "192.0.2.30", 400)}) {
    HandOverReceived(received.data(), received.size(), sink);
  }
  sink.AddToPending();
  EXPECT_EQ(state.m_pendingUpload.load(), 100u + 14 + 300 + 14);
  EXPECT_EQ(state.m_pendingDownload.load(), 200u + 14);
}

}  // namespace
