

#include <gtest/gtest.h>

#include "CaptureInNetns.h"
#include "support/TimeBounds.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// A stop is prompt however much arrives, and counts all that arrived before it.

namespace {

using namespace std::chrono_literals;

TEST_P(VethCaptureTest, StopIsPromptUnderAFlood) {
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    const sockaddr_in to{AF_INET, htons(6001), {Ipv4(kAddressA)}, {}};
    while (flooding) {
      sendto(atB.Get(), "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
  });
  const bool counting = WaitUntil([&] { return capture.state.m_pendingDownload > 0; });
  const auto start = std::chrono::steady_clock::now();
  capture.worker.Stop();
  const auto stopping = std::chrono::steady_clock::now() - start;
  flooding = false;
  flood.join();
  EXPECT_TRUE(counting);
  if (kTimeBoundsHold) {
    EXPECT_LT(stopping, kPromptStop);
  }
}

// A stop right after the last datagram arrived: the ring still holds it in
// the block it fills, which it hands over only when full or after its
// timeout. The stop counts it all the same.
TEST_P(VethCaptureTest, AStopCountsEveryDatagramThatArrivedBeforeIt) {
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  // The first one also waits for ARP; once it is counted the link is quiet.
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 10));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 10));
  ASSERT_TRUE(WaitUntil([&] { return capture.state.m_pendingDownload == CountedSize(10); }));
  for (const size_t payload : {20, 30, 40}) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
  }
  capture.worker.Stop();
  EXPECT_EQ(capture.state.m_pendingDownload,
            CountedSize(10) + CountedSize(20) + CountedSize(30) + CountedSize(40));
}

}  // namespace
