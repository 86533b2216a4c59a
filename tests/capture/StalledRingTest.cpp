

#include <gtest/gtest.h>

#include "CaptureInNetns.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// A reader held off while the ring fills: what is dropped is counted, and
// the default ring holds seconds at a low rate.

namespace {

using namespace std::chrono_literals;

// A reader that does not read until it is let go (or five seconds passed,
// so that a failed test still stops): the kernel meanwhile fills the ring.
class StalledSource final : public ForwardingSource {
 public:
  StalledSource(std::unique_ptr<DatagramSource> real, std::atomic<bool>& reading)
      : ForwardingSource(std::move(real)), m_reading(reading) {}
  void ReadAvailable(DatagramSink& sink) override {
    WaitUntil([this] { return m_reading.load(); });
    ForwardingSource::ReadAvailable(sink);
  }

 private:
  std::atomic<bool>& m_reading;
};

class StalledRingTest : public VethCaptureTest {};

TEST_F(StalledRingTest, DropsAreCountedAndCountedPlusDroppedIsWhatWasSent) {
  // Two blocks of one page hold a few dozen datagrams.
  constexpr RingGeometry kTinyRing{4096, 2};
  constexpr uint64_t kSent = 2000;
  std::atomic<bool> reading{false};
  CaptureIn capture(*a, kAddressA, [&reading] {
    return std::make_unique<StalledSource>(MakeBackendSource(CaptureBackend::Ring, FindCaptureHelper(), {}, kTinyRing), reading);
  });
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  // The first one waits for ARP, and wakes the worker into its stalled read.
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 0));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 0));
  for (uint64_t i = 1; i < kSent; ++i) ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 0));
  reading = true;

  const uint64_t each = CountedSize(0);
  const auto accounted = [&] {
    return capture.state.m_pendingDownload / each + capture.worker.Dropped();
  };
  EXPECT_TRUE(WaitUntil([&] { return accounted() >= kSent; }));
  std::this_thread::sleep_for(100ms);
  capture.worker.Stop();
  EXPECT_GT(capture.worker.Dropped(), 0u);
  EXPECT_EQ(capture.state.m_pendingDownload % each, 0u);
  EXPECT_EQ(accounted(), kSent) << capture.worker.Dropped() << " dropped";
}

// A reader held off for seconds (a stopped process, heavy load) at a low
// rate, where every block closes by its timeout with a few datagrams in it:
// the default ring holds them all.
TEST_F(StalledRingTest, ALowRateOverSecondsOfStallLosesNothing) {
  constexpr uint64_t kSent = 300;  // one every 10 ms: three seconds
  std::atomic<bool> reading{false};
  CaptureIn capture(*a, kAddressA, [&reading] {
    return std::make_unique<StalledSource>(MakeBackendSource(CaptureBackend::Ring), reading);
  });
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 0));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 0));
  for (uint64_t i = 1; i < kSent; ++i) {
    std::this_thread::sleep_for(10ms);
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 0));
  }
  reading = true;
  EXPECT_TRUE(WaitUntil([&] { return capture.state.m_pendingDownload >= kSent * CountedSize(0); }));
  capture.worker.Stop();
  EXPECT_EQ(capture.worker.Dropped(), 0u);
  EXPECT_EQ(capture.state.m_pendingDownload, kSent * CountedSize(0));
}

}  // namespace
