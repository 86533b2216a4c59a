#include <cerrno>

#include <gtest/gtest.h>

#include "meter/CaptureStateLine.h"
#include "support/CraftedDatagram.h"

using namespace flowtally::meter;
using flowtally::capture::CaptureBackend;

namespace {

TEST(CaptureStateLineTest, SaysTheAddressTheSampleAndTheDrops) {
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 1514, 0, 3, 0),
            "watching 192.168.1.5: 1514 bytes down, 0 up, 3 datagrams dropped");
}

TEST(CaptureStateLineTest, SaysTheBackendThatCounts) {
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 1514, 74, 0, 0, CaptureBackend::Kernel),
            "watching 192.168.1.5 (kernel): 1514 bytes down, 74 up, 0 datagrams dropped");
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 0, 0, 2, 0, CaptureBackend::Ring),
            "watching 192.168.1.5 (ring): 0 bytes down, 0 up, 2 datagrams dropped");
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 0, 0, 0, 0, CaptureBackend::Socket),
            "watching 192.168.1.5 (socket): 0 bytes down, 0 up, 0 datagrams dropped");
}

TEST(CaptureStateLineTest, SaysWhyIpv6IsNotCountedWhenItsAddressesCannotBeFollowed) {
  EXPECT_EQ(CaptureStateLine(Ipv4("192.168.1.5"), 1514, 74, 0, 0, CaptureBackend::Kernel, EMFILE),
            "watching 192.168.1.5 (kernel): 1514 bytes down, 74 up, 0 datagrams dropped, IPv6 not counted (Too many "
            "open files)");
}

TEST(CaptureStateLineTest, WhileNotCountingSaysWhy) {
  EXPECT_EQ(CaptureStateLine(Ipv4("127.0.0.1"), 0, 0, 0, EPERM),
            "watching 127.0.0.1: not counting (Operation not permitted)");
}

}  // namespace
