#include <cerrno>

#include <gtest/gtest.h>

#include "meter/CaptureStateLine.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::meter;

namespace {

TEST(CaptureStateLineTest, SaysTheAddressTheSampleAndTheDrops) {
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 1514, 0, 3, 0),
            "watching 192.168.1.5: 1514 bytes down, 0 up, 3 datagrams dropped");
}

TEST(CaptureStateLineTest, WhileNotCountingSaysWhy) {
  EXPECT_EQ(CaptureStateLine(Ipv4("127.0.0.1"), 0, 0, 0, EPERM),
            "watching 127.0.0.1: not counting (Operation not permitted)");
}

}  // namespace
