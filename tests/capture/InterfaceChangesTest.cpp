

#include <gtest/gtest.h>

#include "CaptureInNetns.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// The watched interface goes down and up, or is removed and made again:
// the worker counts on.

namespace {

using namespace std::chrono_literals;

// Counts the reads the worker makes of the source it wraps.
class ReadCountingSource final : public ForwardingSource {
 public:
  ReadCountingSource(std::unique_ptr<DatagramSource> real, std::atomic<int>& reads)
      : ForwardingSource(std::move(real)), m_reads(reads) {}
  void ReadAvailable(DatagramSink& sink) override {
    ++m_reads;
    ForwardingSource::ReadAvailable(sink);
  }

 private:
  std::atomic<int>& m_reads;
};

// The watched interface down at start, then down and up again while the
// worker runs: the packet socket reports ENETDOWN each time it goes; once it
// is back the worker counts again, and waits quietly again when nothing comes.
TEST_P(VethCaptureTest, CountsAgainOnceTheInterfaceIsBackUp) {
  ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "down"}));
  std::atomic<int> reads{0};
  CaptureIn capture(*a, kAddressA, [&] {
    return std::make_unique<ReadCountingSource>(GetParam().Make()(), reads);
  });
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  uint64_t upload = 0;
  uint64_t download = 0;
  const auto exchange = [&](size_t payload) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, payload + 1));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, payload + 1));
    download += CountedSize(payload);
    upload += CountedSize(payload + 1);
    EXPECT_TRUE(WaitUntil([&] {
      return capture.state.m_pendingUpload == upload && capture.state.m_pendingDownload == download;
    })) << "after " << payload << " bytes each way: counted " << capture.state.m_pendingUpload
        << " up, " << capture.state.m_pendingDownload << " down";
  };
  const auto readsWhileQuiet = [&] {
    const int before = reads;
    std::this_thread::sleep_for(500ms);
    return reads - before;
  };

  ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "up"}));
  ASSERT_NO_FATAL_FAILURE(exchange(100));
  for (const size_t payload : {300, 500}) {
    ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "down"}));
    std::this_thread::sleep_for(50ms);  // the worker sees the error meanwhile
    ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "up"}));
    ASSERT_NO_FATAL_FAILURE(exchange(payload));
  }
  EXPECT_LE(readsWhileQuiet(), 1) << "the error of the interface's going down is still pending";
  capture.StopWhenCounted(upload, download);
  EXPECT_EQ(capture.setupError, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, upload);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
}

// The watched interface removed and made again (a replugged adapter, a veth
// or tunnel made anew) comes back under a new index; a meter started before
// it existed reads every interface. Both times the worker opens anew on the
// interface that now holds the address and counts exactly what crosses it,
// no longer the address's own traffic over loopback.
TEST_P(VethCaptureTest, FollowsTheAddressToTheInterfaceMadeAgain) {
  ASSERT_TRUE(a->Ip({"link", "set", "lo", "up"}));
  ASSERT_TRUE(a->Ip({"link", "del", "veth-a"}));  // veth-b goes with it
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  uint64_t upload = 0;
  uint64_t download = 0;
  for (const int opens : {2, 3}) {
    SCOPED_TRACE(opens == 2 ? "made after the start" : "made again");
    if (opens == 3) {
      ASSERT_TRUE(a->Ip({"link", "del", "veth-a"}));
    }
    ASSERT_NO_FATAL_FAILURE(MakeVethPair());
    ASSERT_TRUE(WaitUntil([&] { return capture.opens == opens; }))
        << "not opened on the new veth-a (" << capture.opens << " opens)";
    const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
    const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressA, 6001, 50));  // over loopback: nowhere
    ASSERT_NO_FATAL_FAILURE(Receive(atA, 50));
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 100));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, 100));
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, 200));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, 200));
    download += CountedSize(100);
    upload += CountedSize(200);
    EXPECT_TRUE(WaitUntil([&] {
      return capture.state.m_pendingUpload == upload && capture.state.m_pendingDownload == download;
    })) << "counted " << capture.state.m_pendingUpload << " up, "
        << capture.state.m_pendingDownload << " down";
  }
  capture.StopWhenCounted(upload, download);
  EXPECT_EQ(capture.opens, 3);
  EXPECT_EQ(capture.setupError, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, upload);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
  EXPECT_EQ(capture.worker.Dropped(), 0u);
}

}  // namespace
