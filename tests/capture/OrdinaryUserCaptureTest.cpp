

#include <gtest/gtest.h>

#include "CaptureInNetns.h"
#include "HeldDescriptors.h"
#include "HelperCopy.h"
#include "support/ChildProcess.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// An ordinary user's meter, which holds no capability, counting on what
// flowtally-capture hands over, and the program's own capture source.

namespace {

using namespace std::chrono_literals;

// Counts the sources that opened.
class OpenCountingSource final : public ForwardingSource {
 public:
  OpenCountingSource(std::unique_ptr<DatagramSource> real, std::atomic<int>& opens)
      : ForwardingSource(std::move(real)), m_opens(opens) {}
  int Open(uint32_t localAddress) override {
    const int error = ForwardingSource::Open(localAddress);
    if (error == 0) ++m_opens;
    return error;
  }

 private:
  std::atomic<int>& m_opens;
};

// An ordinary user's meter inside `netns` (no capability of its own, its
// counts handed over by a helper) counts the datagrams exchanged between
// `atA` (`addressA`, in `netns`) and `atB` (`addressB`) exactly, with
// `counting` as its backend. The exit status of the child that ran it: 0
// when it did.
int CountsExactlyAsAnOrdinaryUser(const TestNetns& netns, const UniqueFd& atA, const char* addressA,
                                  const UniqueFd& atB, const char* addressB,
                                  const DatagramSourceFactory& makeSource, CaptureBackend counting) {
  return RunInChild([&] {
    // Into the namespace first (that needs root); the worker's thread is made there.
    if (netns.EnterOnThisThread() != 0 || !DropRoot()) return 100;
    const std::vector<std::string> capabilities = CapabilityStatusLines();
    EXPECT_EQ(capabilities.size(), 4u);
    for (const std::string& line : capabilities) {
      EXPECT_EQ(line.substr(line.find('\t') + 1), "0000000000000000") << line;
    }
    MeterState state;
    state.m_localAddress = Ipv4(addressA);
    std::atomic<int> opens{0};
    std::atomic<int> setupError{0};
    CaptureWorker worker(
        state, state.m_captureRunning, [&] { return std::make_unique<OpenCountingSource>(makeSource(), opens); },
        [&](int error) { setupError = error; });
    worker.Start(state.m_localAddress);
    const TickingKernelCounts ticks(worker);
    EXPECT_TRUE(WaitUntil([&] { return opens > 0 || setupError != 0; }));
    EXPECT_EQ(setupError, 0) << "set-up failed";
    if (opens == 0) return 1;
    // Said once the worker follows the source it opened.
    EXPECT_TRUE(WaitUntil([&] { return worker.Backend().has_value(); }));
    EXPECT_EQ(worker.Backend(), counting);
    uint64_t upload = 0;
    uint64_t download = 0;
    // Each one whole datagram on the link: 1465 + 7 fills the MTU.
    for (const size_t payload : {0, 100, 1465}) {
      Send(atA, addressB, 6002, payload);
      Receive(atB, payload);
      upload += CountedSize(payload);
      Send(atB, addressA, 6001, payload + 7);
      Receive(atA, payload + 7);
      download += CountedSize(payload + 7);
    }
    WaitUntil([&] {
      return state.m_pendingUpload >= upload && state.m_pendingDownload >= download;
    });
    // What this meter holds while it counts: no packet socket, nothing of the
    // counts it could write; and its helper keeps no right and lets nobody in.
    EXPECT_EQ(HeldPacketSockets(), std::vector<std::string>{});
    // Tried on a copy of this process, which holds the same descriptors: the
    // worker's own are never touched by another thread.
    EXPECT_EQ(RunInChild([] {
                EXPECT_EQ(WritableCountDescriptors(), std::vector<std::string>{});
                return ::testing::Test::HasFailure() ? 1 : 0;
              }),
              0);
    const std::vector<pid_t> helpers = ChildrenNamed("flowtally-capture");
    EXPECT_EQ(helpers.size(), 1u) << "one helper counts for the meter";
    for (const pid_t helper : helpers) {
      for (const std::string& line : CapabilityLinesOf(helper)) {
        EXPECT_EQ(line.substr(line.find('\t') + 1), "0000000000000000") << "the helper's " << line;
      }
      EXPECT_EQ(WaysIntoProcess(helper), std::vector<std::string>{});
    }
    std::this_thread::sleep_for(100ms);
    worker.Stop();
    EXPECT_EQ(state.m_pendingUpload, upload);
    EXPECT_EQ(state.m_pendingDownload, download);
    EXPECT_EQ(worker.Dropped(), 0u);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(ChildrenNamed("flowtally-capture"), std::vector<pid_t>{}) << "the helper outlived the stop";
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
}

// As an installed helper does: the socket (and the kernel's counter) opened
// and kept by a helper that holds CAP_NET_RAW and CAP_BPF, the meter counting
// on what it hands over.
TEST_P(VethCaptureTest, AnOrdinaryUserCountsExactlyOnWhatTheHelperHandsOver) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  // Made as root; an unprivileged process may still send and receive on them.
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  const DatagramSourceFactory make = [&] { return GetParam().makeThrough(helper.Path(), {}); };
  EXPECT_EQ(CountsExactlyAsAnOrdinaryUser(*a, atA, kAddressA, atB, kAddressB, make,
                                         GetParam().countingThroughHelper),
            0);
}

// An ordinary user who starts the helper as the meter does and tries to send
// a frame through whatever it received, and whatever else it holds: nothing
// reaches the peer, on any backend, with either grant.
TEST_F(VethCaptureTest, WhatTheHelperHandsOverSendsNothing) {
  constexpr uint16_t kProbe = kLocalExperimentalProtocol;
  UniqueFd peer;
  b->RunInside([&] {
    peer = UniqueFd(socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(kProbe)));
  });
  ASSERT_TRUE(peer.Valid()) << strerror(errno);
  const auto framesAtPeer = [&] {
    int frames = 0;
    std::vector<uint8_t> buffer(2048);
    pollfd readable{peer.Get(), POLLIN, 0};
    while (poll(&readable, 1, 300) == 1 && recv(peer.Get(), buffer.data(), buffer.size(), 0) >= 0) ++frames;
    return frames;
  };
  // The peer hears a frame sent by one who may.
  ASSERT_NO_FATAL_FAILURE(SendFrame(*a, "veth-a", kProbe, std::vector<uint8_t>(46, 0)));
  ASSERT_EQ(framesAtPeer(), 1) << "the peer's listener hears nothing";

  for (const char* rights : {kNetRawOnly, kHelperRights}) {
    const HelperCopy helper(rights);
    ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
    for (const CaptureBackend backend : kBackendsInOrder) {
      SCOPED_TRACE(std::string(rights) + ", " + BackendName(backend));
      const int status = RunInChild([&] {
        if (a->EnterOnThisThread() != 0 || !DropRoot()) return 100;
        const RunningCaptureHelper running(helper.Path(), CaptureHelperArguments(Ipv4(kAddressA), backend, {}));
        // Without CAP_BPF the kernel's counter is refused: nothing to try.
        const int expected = backend == CaptureBackend::Kernel && rights == kNetRawOnly ? EPERM : 0;
        EXPECT_EQ(running.Error(), expected);
        SendFrameThroughEveryDescriptor(static_cast<int>(if_nametoindex("veth-a")), kProbe);
        return ::testing::Test::HasFailure() ? 1 : 0;
      });
      EXPECT_EQ(status, 0);
      EXPECT_EQ(framesAtPeer(), 0) << "a frame sent by the unprivileged user reached the peer";
    }
  }
}

// The program's own capture source.
class ProgramCaptureTest : public VethCaptureTest {};

// The helper opens only on an interface that holds the address: until one
// does, the meter waits without a set-up failure, then follows the address
// there as a meter with the right does.
TEST_F(ProgramCaptureTest, ThroughTheHelperItWaitsForTheAddressAndFollowsIt) {
  ASSERT_TRUE(a->Ip({"link", "del", "veth-a"}));
  CaptureIn capture(*a, kAddressA, [] {
    EXPECT_TRUE(DropNetRawOnThisThread());
    return MakeCaptureSource(kBuiltHelper);
  });
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(capture.opens, 1) << "opened anew while no interface held the address";
  ASSERT_NO_FATAL_FAILURE(MakeVethPair());
  ASSERT_TRUE(WaitUntil([&] { return capture.opens == 2; })) << "not opened on the new veth-a";
  ASSERT_NO_FATAL_FAILURE(ExchangeOneEachWay(*a, kAddressA, *b, kAddressB));
  capture.StopWhenCounted(CountedSize(200), CountedSize(100));
  EXPECT_EQ(capture.setupError, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, CountedSize(200));
  EXPECT_EQ(capture.state.m_pendingDownload, CountedSize(100));
}

// A helper that may open packet sockets but not load eBPF (its CAP_BPF not
// granted, or a kernel without eBPF): the program's capture falls back to
// the packet ring and counts the same bytes.
TEST_F(ProgramCaptureTest, WithoutCapBpfTheRingCountsInstead) {
  const HelperCopy helper(kNetRawOnly);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  const DatagramSourceFactory make = [&] { return MakeCaptureSource(helper.Path()); };
  EXPECT_EQ(CountsExactlyAsAnOrdinaryUser(*a, atA, kAddressA, atB, kAddressB, make, CaptureBackend::Ring), 0);
}

// The helper replaced while an ordinary user's meter counts (removed and its
// running copy killed, as by hand; then put back): meanwhile the meter says
// why it does not count, then it counts again within a few seconds, without
// a restart, and nothing it counted before is lost.
TEST_F(ProgramCaptureTest, AHelperRemovedAndPutBackIsPickedUpAgain) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  // The user may move it away and back.
  ASSERT_EQ(chown(helper.Path().parent_path().c_str(), kNobodyUser, kNobodyGroup), 0);
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  const int status = RunInChild([&] {
    if (a->EnterOnThisThread() != 0 || !DropRoot()) return 100;
    MeterState state;
    state.m_localAddress = Ipv4(kAddressA);
    CaptureWorker worker(state, state.m_captureRunning, [&] { return MakeCaptureSource(helper.Path()); },
                         [](int) {});
    worker.Start(state.m_localAddress);
    const TickingKernelCounts ticks(worker);
    EXPECT_TRUE(WaitUntil([&] { return worker.Backend().has_value(); }));
    Send(atA, kAddressB, 6002, 100);
    Receive(atB, 100);
    EXPECT_TRUE(WaitUntil([&] { return state.m_pendingUpload == CountedSize(100); }));

    const std::filesystem::path away = helper.Path().string() + ".away";
    std::filesystem::rename(helper.Path(), away);
    for (const pid_t running : ChildrenNamed("flowtally-capture")) kill(running, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return worker.SetupError() == ENOENT; })) << "errno " << worker.SetupError();
    std::filesystem::rename(away, helper.Path());
    EXPECT_TRUE(WaitUntil([&] { return worker.SetupError() == 0 && ChildrenNamed("flowtally-capture").size() == 1; }))
        << "not started again; errno " << worker.SetupError();

    Send(atB, kAddressA, 6001, 200);
    Receive(atA, 200);
    EXPECT_TRUE(WaitUntil([&] { return state.m_pendingDownload == CountedSize(200); }))
        << "counted " << state.m_pendingDownload << " down";
    worker.Stop();
    EXPECT_EQ(state.m_pendingUpload, CountedSize(100));
    EXPECT_EQ(state.m_pendingDownload, CountedSize(200));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

// The kernel's counter first where it can be loaded; with --capture that
// backend only, or none.
TEST_F(ProgramCaptureTest, TheBackendAskedForIsTheOneThatCounts) {
  const std::pair<std::optional<CaptureBackend>, CaptureBackend> rows[] = {
      {std::nullopt, CaptureBackend::Kernel},
      {CaptureBackend::Kernel, CaptureBackend::Kernel},
      {CaptureBackend::Ring, CaptureBackend::Ring},
      {CaptureBackend::Socket, CaptureBackend::Socket}};
  for (const auto& [asked, counting] : rows) {
    SCOPED_TRACE(asked ? BackendName(*asked) : "none asked for");
    CaptureIn capture(*a, kAddressA, [asked] { return MakeCaptureSource(kBuiltHelper, {false, asked}); });
    ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
    EXPECT_TRUE(WaitUntil([&] { return capture.worker.Backend().has_value(); }));
    EXPECT_EQ(capture.worker.Backend(), counting);
  }
  const HelperCopy netRawOnly(kNetRawOnly);
  ASSERT_TRUE(netRawOnly.Ready()) << "setcap on a copy of the helper failed";
  const int status = RunInChild([&] {
    if (a->EnterOnThisThread() != 0 || !DropRoot()) return 100;
    MeterState state;
    state.m_localAddress = Ipv4(kAddressA);
    std::atomic<int> setupError{0};
    CaptureWorker worker(
        state, state.m_captureRunning, [&] { return MakeCaptureSource(netRawOnly.Path(), {false, CaptureBackend::Kernel}); },
        [&](int error) { setupError = error; });
    worker.Start(state.m_localAddress);
    EXPECT_TRUE(WaitUntil([&] { return setupError != 0; }));
    worker.Stop();
    EXPECT_EQ(setupError, EPERM) << "the kernel's counter, asked for alone, fell back";
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

// As fast as one thread can send: the kernel's counter counts every
// datagram, however many the receiving socket cannot take. (The sender's
// link delivers each one on the sending CPU before it sends the next: none
// is lost before the counter sees it.)
TEST_F(ProgramCaptureTest, AFloodAtTheSendersMostIsCountedExactlyInTheKernel) {
  constexpr size_t kDatagrams = 300000;
  constexpr size_t kBatch = 64;
  CaptureIn capture(*a, kAddressA, [] { return MakeBackendSource(CaptureBackend::Kernel, kBuiltHelper); });
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  // Never read: no port-unreachable answer, and most are dropped there.
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  // The first one waits for ARP.
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 0));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 0));
  const sockaddr_in to{AF_INET, htons(6001), {Ipv4(kAddressA)}, {}};
  std::array<mmsghdr, kBatch> batch{};
  for (mmsghdr& message : batch) {
    message.msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
    message.msg_hdr.msg_namelen = sizeof to;
  }
  const auto start = std::chrono::steady_clock::now();
  for (size_t sent = 0; sent < kDatagrams;) {
    const int done = sendmmsg(atB.Get(), batch.data(), static_cast<unsigned>(std::min(kBatch, kDatagrams - sent)), 0);
    ASSERT_GT(done, 0) << strerror(errno);
    sent += static_cast<size_t>(done);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  capture.worker.Stop();
  std::printf("%zu datagrams in %.2f s, %.0f a second\n", kDatagrams, seconds, kDatagrams / seconds);
  EXPECT_EQ(capture.state.m_pendingDownload, CountedSize(0) * (kDatagrams + 1));
  EXPECT_EQ(capture.state.m_pendingUpload, 0u);
  EXPECT_EQ(capture.worker.Dropped(), 0u);
}

}  // namespace
