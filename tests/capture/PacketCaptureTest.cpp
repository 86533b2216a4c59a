#include <fcntl.h>
#include <linux/capability.h>
#include <linux/if_tun.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureInNetns.h"
#include "HeldDescriptors.h"
#include "HelperCopy.h"
#include "capture/CaptureHelper.h"
#include "capture/Capabilities.h"
#include "meter/CaptureSetupFailure.h"
#include "support/ChildProcess.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// The real packet sockets (the ring, the plain socket, and the plain socket
// as the fallback of a ring that cannot be set up), watched through the
// worker, on IPv4 traffic that the tests send inside network namespaces of
// their own: nothing else runs there, so the counts are exact.

namespace {

using namespace std::chrono_literals;

TEST_P(PacketCaptureTest, WithoutTheRightTheSetUpFailureCarriesTheHelpersEperm) {
  const HelperCopy helper("");
  ASSERT_TRUE(helper.Ready());
  const int status = RunAsOrdinaryUser([&] {
    MeterState state;
    std::atomic<int> failures{0};
    std::atomic<int> error{0};
    CaptureWorker worker(
        state, state.m_captureRunning, [&] { return GetParam().makeThrough(helper.Path(), {}); },
        [&](int setupError) {
          error = setupError;
          ++failures;
        });
    state.m_localAddress = Ipv4("127.0.0.1");
    worker.Start(state.m_localAddress);
    EXPECT_TRUE(WaitUntil([&] { return failures > 0; }));
    worker.Stop();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(worker.SetupError(), EPERM);
    EXPECT_EQ(CaptureSetupFailureCaption(error), "Error [1]");
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

// A tunnel's link has no link header (a VPN's, here a tun device whose other
// end the test holds): the filter reads the IPv4 header through the
// kernel's network offset there, and cuts where the kernel says the payload
// starts.
TEST_P(PacketCaptureTest, OnALinkWithoutLinkHeaderDatagramsAreCountedAndCutAlike) {
  TestNetns* const netns = MakeNetns("tun");
  if (netns == nullptr) GTEST_SKIP() << kNoNetns;
  UniqueFd tunnel;
  netns->RunInside([&] {
    tunnel = UniqueFd(open("/dev/net/tun", O_RDWR | O_CLOEXEC));
    ifreq request{};
    std::strncpy(request.ifr_name, "ft-tun", IFNAMSIZ - 1);
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (tunnel.Valid() && ioctl(tunnel.Get(), TUNSETIFF, &request) != 0) tunnel.Reset();
  });
  ASSERT_TRUE(tunnel.Valid()) << "cannot make a tun device (/dev/net/tun)";
  ASSERT_TRUE(netns->Ip({"addr", "add", "10.209.0.1/24", "dev", "ft-tun"}));
  ASSERT_TRUE(netns->Ip({"link", "set", "ft-tun", "up"}));
  CaptureIn capture(*netns, "10.209.0.1", GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;

  // Out through the tunnel, read at its other end.
  const UniqueFd local = UdpSocketIn(*netns, "10.209.0.1", 6001);
  ASSERT_NO_FATAL_FAILURE(Send(local, "10.209.0.2", 6002, 100));
  std::vector<uint8_t> out(2000);
  pollfd readable{tunnel.Get(), POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 2000), 1);
  ASSERT_EQ(read(tunnel.Get(), out.data(), out.size()), 20 + 8 + 100);
  // In through the tunnel, from its other end.
  const std::vector<uint8_t> in = Ipv4Header("10.209.0.2", "10.209.0.1", 20 + 8 + 200, 228);
  ASSERT_EQ(write(tunnel.Get(), in.data(), in.size()), static_cast<ssize_t>(in.size()));

  capture.StopWhenCounted(CountedSize(100), CountedSize(200));
  EXPECT_EQ(capture.state.m_pendingUpload, CountedSize(100));
  EXPECT_EQ(capture.state.m_pendingDownload, CountedSize(200));
  EXPECT_EQ(capture.mostCaptured, GetParam().Passed(20 + 8)) << "not cut after the IPv4 and UDP headers";
}

class LoopbackCaptureTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    if (IsSkipped()) return;
    netns = MakeNetns("lo");
    if (netns == nullptr) GTEST_SKIP() << kNoNetns;
    ASSERT_TRUE(netns->Ip({"link", "set", "lo", "up"}));
  }
  TestNetns* netns = nullptr;
};

TEST_P(LoopbackCaptureTest, EachDatagramCountsOnceAsUploadWithItsHeaderSize) {
  CaptureIn capture(*netns, "127.0.0.1", GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd receiver = UdpSocketIn(*netns, "127.0.0.1", 5000);
  const UniqueFd sender = UdpSocketIn(*netns, "127.0.0.1", 0);

  // Sizes past the 128 bytes the socket copies, up to one near loopback's MTU.
  const size_t payloads[] = {0, 1, 100, 1472, 8000, 60000};
  uint64_t expected = 0;
  for (const size_t payload : payloads) {
    ASSERT_NO_FATAL_FAILURE(Send(sender, "127.0.0.1", 5000, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(receiver, payload));
    expected += CountedSize(payload);
  }
  capture.StopWhenCounted(expected, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, expected) << "each datagram once, as upload";
  EXPECT_EQ(capture.state.m_pendingDownload, 0u);
  EXPECT_EQ(capture.handedOver, GetParam().Passed(std::size(payloads)))
      << "the outgoing copies reached user space";
  EXPECT_EQ(capture.worker.Dropped(), 0u);
}

// Two namespaces joined by a veth pair; the worker watches A's address.
class VethCaptureTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    if (IsSkipped()) return;
    a = MakeNetns("a");
    b = MakeNetns("b");
    if (a == nullptr || b == nullptr) GTEST_SKIP() << kNoNetns;
    ASSERT_NO_FATAL_FAILURE(MakeVethPair());
  }
  // veth-a in A, veth-b in B, addressed and up; each time under new indexes.
  void MakeVethPair() {
    ASSERT_TRUE(a->Ip({"link", "add", "veth-a", "type", "veth", "peer", "name", "veth-b",
                       "netns", b->Name()}));
    ASSERT_TRUE(a->Ip({"addr", "add", std::string(kAddressA) + "/24", "dev", "veth-a"}));
    ASSERT_TRUE(b->Ip({"addr", "add", std::string(kAddressB) + "/24", "dev", "veth-b"}));
    ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "up"}));
    ASSERT_TRUE(b->Ip({"link", "set", "veth-b", "up"}));
  }
  static constexpr const char* kAddressA = "10.201.0.1";
  static constexpr const char* kAddressB = "10.201.0.2";
  TestNetns* a = nullptr;
  TestNetns* b = nullptr;
};

TEST_P(VethCaptureTest, CountsBothDirectionsAndMulticastAndNothingElseReachesUserSpace) {
  // A host that never answers; known by hand, so that datagrams go out to it.
  const char* const thirdHost = "10.201.0.3";
  ASSERT_TRUE(b->Ip({"neigh", "add", thirdHost, "lladdr", "02:00:00:00:00:03", "dev", "veth-b",
                     "nud", "permanent"}));
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  // Every unicast datagram has a listener: no port-unreachable reply is sent.
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);

  // Sent first, so that they have passed by the time the counted ones are in.
  ASSERT_NO_FATAL_FAILURE(Send(atB, "255.255.255.255", 6009, 300));  // nowhere
  ASSERT_NO_FATAL_FAILURE(Send(atB, thirdHost, 6009, 400));          // nowhere
  ASSERT_NO_FATAL_FAILURE(Send(atB, "239.1.2.3", 6009, 200));        // download
  // Not IPv4, though it reads like a datagram to A: nowhere.
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", kLocalExperimentalProtocol,
                                    Ipv4Header(kAddressB, kAddressA, 1000, 64)));
  uint64_t counted = 1;
  uint64_t upload = 0;
  uint64_t download = CountedSize(200);
  // The first unicast each way also resolves addresses by ARP: not IPv4, not counted.
  for (const size_t payload : {0, 100, 1472}) {
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, payload));
    upload += CountedSize(payload);
    ++counted;
  }
  for (const size_t payload : {10, 1000}) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
    download += CountedSize(payload);
    ++counted;
  }
  capture.StopWhenCounted(upload, download);
  EXPECT_EQ(capture.state.m_pendingUpload, upload);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
  EXPECT_EQ(capture.handedOver, GetParam().Passed(counted))
      << "the kernel let other datagrams or frames through";
  EXPECT_EQ(capture.mostCaptured, GetParam().Passed(20 + 8)) << "not cut after the IPv4 and UDP headers";
  EXPECT_EQ(capture.worker.Dropped(), 0u);
}

// Counts the sources that opened.
class OpenCountingSource final : public WrappedSource {
 public:
  OpenCountingSource(std::unique_ptr<DatagramSource> real, std::atomic<int>& opens)
      : WrappedSource(std::move(real)), m_opens(opens) {}
  int Open(uint32_t localAddress) override {
    const int error = WrappedSource::Open(localAddress);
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
    for (const CaptureBackend backend : {CaptureBackend::Kernel, CaptureBackend::Ring, CaptureBackend::Socket}) {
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

// A TCP socket made inside `netns`, bound to address:port (port 0: any);
// listening when asked to.
UniqueFd TcpSocketIn(const TestNetns& netns, const std::string& address, uint16_t port,
                     bool listening) {
  UniqueFd made;
  const Endpoint bound = EndpointOf(address, port);
  netns.RunInside([&] {
    UniqueFd tcp(socket(bound.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (tcp.Valid() && setsockopt(tcp.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(tcp.Get(), bound.Get(), bound.length) == 0 &&
        (!listening || listen(tcp.Get(), 1) == 0)) {
      made = std::move(tcp);
    }
  });
  return made;
}

struct TcpTransfer {
  uint64_t received = 0;  // bytes the receiver read before the sender closed
  // What the sender sent again (its TCP_INFO): each segment once more on the
  // wire, with its 20 + 32 bytes of headers and 14 of link header.
  uint64_t retransmittedSegments = 0;
  uint64_t retransmittedWireBytes = 0;
};

// Sends `bytes` over one TCP connection from `sender` to `receiver` (listening).
TcpTransfer TransferOverTcp(const UniqueFd& sender, const UniqueFd& receiver,
                            const std::string& to, uint16_t port, size_t bytes) {
  TcpTransfer transfer;
  std::thread reading([&] {
    const UniqueFd connection(accept4(receiver.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    std::vector<char> buffer(1 << 16);
    for (ssize_t got; (got = recv(connection.Get(), buffer.data(), buffer.size(), 0)) > 0;) {
      transfer.received += static_cast<uint64_t>(got);
    }
  });
  // Little in flight: a burst that overruns the receiving side's backlog
  // loses frames, and the retransmissions would make each run differ.
  const int sendBuffer = 128 << 10;
  setsockopt(sender.Get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  // Paced, so that the plain socket, which takes its datagrams a few at a
  // time through its small receive buffer, keeps up also under the
  // sanitizers on a loaded machine: what is counted is the point here, not
  // how fast. Paced TCP still hands its link datagrams of many segments.
  const unsigned pacing = 20u << 20;  // bytes a second
  setsockopt(sender.Get(), SOL_SOCKET, SO_MAX_PACING_RATE, &pacing, sizeof pacing);
  const Endpoint destination = EndpointOf(to, port);
  if (connect(sender.Get(), destination.Get(), destination.length) == 0) {
    const std::vector<char> data(bytes, 'x');
    for (size_t sent = 0; sent < bytes;) {
      const ssize_t done = send(sender.Get(), data.data() + sent, bytes - sent, MSG_NOSIGNAL);
      if (done <= 0) break;
      sent += static_cast<size_t>(done);
    }
  }
  shutdown(sender.Get(), SHUT_RDWR);
  reading.join();
  tcp_info sent{};
  socklen_t length = sizeof sent;
  if (getsockopt(sender.Get(), IPPROTO_TCP, TCP_INFO, &sent, &length) == 0) {
    transfer.retransmittedSegments = sent.tcpi_total_retrans;
    transfer.retransmittedWireBytes = sent.tcpi_bytes_retrans + 66ull * sent.tcpi_total_retrans;
  }
  return transfer;
}

// The sending side hands the kernel large datagrams that its link splits
// into frames (segmentation offload), or splits them itself. Either way the
// wire carries the same frames, and so the meter counts the same bytes.
TEST_P(VethCaptureTest, ATcpDownloadCountsItsFramesWithOrWithoutSegmentationOffload) {
  constexpr size_t kBytes = 8u << 20;
  uint64_t download[2] = {};
  uint64_t handedOver[2] = {};
  for (const bool offload : {true, false}) {
    SCOPED_TRACE(offload ? "offload on" : "offload off");
    if (!offload) {
      ASSERT_TRUE(RunProgram({"ip", "netns", "exec", b->Name(), "ethtool", "-K", "veth-b", "tso",
                              "off", "gso", "off"}))
          << "ethtool missing or refused (scripts/install-deps installs it)";
    }
    // A run in which the kernel dropped datagrams for want of room, or the
    // sender sent segments again (a loaded machine: the worker or the
    // receiver not on a CPU in time), is made again: it is not the same
    // transfer on the wire. Retransmissions left are taken off the count.
    uint64_t dropped = 1;
    uint64_t retransmitted = 1;
    for (int attempt = 0; attempt < 3 && (dropped != 0 || retransmitted != 0); ++attempt) {
      const auto port = static_cast<uint16_t>((offload ? 6110 : 6120) + attempt);
      CaptureIn capture(*a, kAddressA, GetParam().Make());
      ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
      const UniqueFd listening = TcpSocketIn(*a, kAddressA, port, true);
      const UniqueFd sender = TcpSocketIn(*b, kAddressB, 0, false);
      ASSERT_TRUE(listening.Valid() && sender.Valid());
      const TcpTransfer transfer = TransferOverTcp(sender, listening, kAddressA, port, kBytes);
      ASSERT_EQ(transfer.received, kBytes);
      std::this_thread::sleep_for(200ms);  // the last acknowledgements
      capture.worker.Stop();
      dropped = capture.worker.Dropped();
      retransmitted = transfer.retransmittedSegments;
      download[offload ? 0 : 1] = capture.state.m_pendingDownload - transfer.retransmittedWireBytes;
      handedOver[offload ? 0 : 1] = capture.handedOver;
      // The SYN's TCP header has 20 bytes of options, a few more carry
      // selective acknowledgements; no TCP header is longer than 60.
      EXPECT_GE(capture.mostCaptured, GetParam().Passed(20 + 40));
      EXPECT_LE(capture.mostCaptured, GetParam().Passed(20 + 60)) << "not cut after the IPv4 and TCP headers";
    }
    ASSERT_EQ(dropped, 0u) << "the kernel dropped datagrams in three runs";
  }
  // Payload, and at least one 66-byte frame per 1448 bytes of it.
  EXPECT_GT(download[1], kBytes + kBytes / 1448 * 66);
  EXPECT_NEAR(static_cast<double>(download[0]), static_cast<double>(download[1]),
              static_cast<double>(download[1]) * 0.001)
      << "with offload " << download[0] << " bytes, without " << download[1];
  if (GetParam().HandsOverDatagrams()) {
    EXPECT_LT(handedOver[0] * 2, handedOver[1]) << "the kernel handed over no merged datagrams";
  }
}

// Sends from `interface` of `netns` one frame that the kernel takes as not
// yet segmented: an IPv4 datagram to `to` with a 32-byte TCP header and
// `payload` bytes, whose offload header asks for segments of `segmentSize`.
void SendUnsegmented(const TestNetns& netns, const std::string& interface, const std::string& from,
                     const std::string& to, uint16_t segmentSize, size_t payload) {
  std::vector<uint8_t> ipv4 = Ipv4Header(from, to, static_cast<uint16_t>(20 + 32 + payload));
  ipv4[9] = IPPROTO_TCP;
  std::vector<uint8_t> frame(14, 0xFF);  // to every host on the link
  frame[12] = 0x08;                      // IPv4
  frame[13] = 0x00;
  frame = Joined(Joined(frame, ipv4), TcpHeader(32));
  frame.resize(frame.size() + payload, 'x');
  // struct virtio_net_hdr: the checksum is left to the link, TCP over IPv4
  // in segments of segmentSize, the headers 66 bytes long.
  struct {
    uint8_t flags = 1, gsoType = 1;
    uint16_t headerLength = 14 + 20 + 32, gsoSize = 0, checksumStart = 14 + 20,
             checksumOffset = 16;
  } offload;
  offload.gsoSize = segmentSize;
  ssize_t sent = -1;
  int error = 0;
  netns.RunInside([&] {
    const UniqueFd raw(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (setsockopt(raw.Get(), SOL_PACKET, PACKET_VNET_HDR, &on, sizeof on) != 0) {
      error = errno;
      return;
    }
    sockaddr_ll link{};
    link.sll_family = AF_PACKET;
    link.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    iovec parts[2] = {{&offload, sizeof offload}, {frame.data(), frame.size()}};
    msghdr message{};
    message.msg_name = &link;
    message.msg_namelen = sizeof link;
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    sent = sendmsg(raw.Get(), &message, 0);
    error = errno;
  });
  ASSERT_EQ(sent, static_cast<ssize_t>(sizeof offload + frame.size())) << strerror(error);
}

// A super-packet made by hand, its segment size known: 10 500 bytes of TCP
// payload in segments of 1000 are eleven frames, each with 20 + 32 bytes of
// headers and 14 of link header.
TEST_P(VethCaptureTest, ACraftedSuperPacketCountsAsItsSegments) {
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  ASSERT_NO_FATAL_FAILURE(SendUnsegmented(*b, "veth-b", kAddressB, kAddressA, 1000, 10500));
  const uint64_t download = 11 * (20 + 32 + 14) + 10500;
  capture.StopWhenCounted(0, download);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
  EXPECT_EQ(capture.handedOver, GetParam().Passed(1)) << "not handed over as one datagram";
}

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
  EXPECT_LT(stopping, 200ms);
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

// An IPv4 datagram as it travels in VLAN 5: tag, then the inner protocol.
std::vector<uint8_t> InVlan5(const std::vector<uint8_t>& datagram) {
  std::vector<uint8_t> tagged(4 + datagram.size());
  tagged[1] = 5;
  tagged[2] = 0x08;  // IPv4
  std::copy(datagram.begin(), datagram.end(), tagged.begin() + 4);
  return tagged;
}

// The receiving side takes a VLAN tag off into the packet's metadata before
// any packet socket sees it: the tag must not shift where the filter and the
// counting read the IPv4 header. An oversized datagram (total length 0)
// counts its real length, which the ring must keep although it cuts the
// datagram to its header.
TEST_P(VethCaptureTest, TaggedAndOversizedFramesAreReadInPlace) {
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const std::vector<uint8_t> tagged = InVlan5(Ipv4Header(kAddressB, kAddressA, 200, 200));
  const std::vector<uint8_t> taggedThirdHost =
      InVlan5(Ipv4Header(kAddressB, "10.201.0.3", 300, 300));
  const std::vector<uint8_t> oversized = Ipv4Header(kAddressB, kAddressA, 0, 600);
  const std::vector<uint8_t> taggedOversized = InVlan5(Ipv4Header(kAddressB, kAddressA, 0, 300));
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", ETH_P_8021Q, taggedThirdHost));
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", ETH_P_8021Q, tagged));
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", ETH_P_IP, oversized));
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", ETH_P_8021Q, taggedOversized));
  const uint64_t download = 214 + 614 + 314;
  capture.StopWhenCounted(0, download);
  EXPECT_EQ(capture.state.m_pendingUpload, 0u);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
  EXPECT_EQ(capture.handedOver, GetParam().Passed(3))
      << "the third host's tagged datagram reached user space";
}


// Counts the reads the worker makes of the source it wraps.
class ReadCountingSource final : public WrappedSource {
 public:
  ReadCountingSource(std::unique_ptr<DatagramSource> real, std::atomic<int>& reads)
      : WrappedSource(std::move(real)), m_reads(reads) {}
  void ReadAvailable(DatagramSink& sink) override {
    ++m_reads;
    WrappedSource::ReadAvailable(sink);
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
  CaptureIn capture(*a, kAddressA, [] { return MakeKernelCountingSource(kBuiltHelper); });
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

INSTANTIATE_TEST_SUITE_P(Backends, PacketCaptureTest, ::testing::ValuesIn(kBackends), BackendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, LoopbackCaptureTest, ::testing::ValuesIn(kBackends),
                         BackendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, VethCaptureTest, ::testing::ValuesIn(kBackends), BackendParamName);

// A reader that does not read until it is let go (or five seconds passed,
// so that a failed test still stops): the kernel meanwhile fills the ring.
class StalledSource final : public WrappedSource {
 public:
  StalledSource(std::unique_ptr<DatagramSource> real, std::atomic<bool>& reading)
      : WrappedSource(std::move(real)), m_reading(reading) {}
  void ReadAvailable(DatagramSink& sink) override {
    WaitUntil([this] { return m_reading.load(); });
    WrappedSource::ReadAvailable(sink);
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
    return std::make_unique<StalledSource>(MakePacketRingSource(kTinyRing), reading);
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
    return std::make_unique<StalledSource>(MakePacketRingSource(), reading);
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
