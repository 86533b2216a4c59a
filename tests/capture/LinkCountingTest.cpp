#include <fcntl.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include "CaptureInNetns.h"
#include "HelperCopy.h"
#include "meter/CaptureSetupFailure.h"
#include "support/ChildProcess.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// What the real packet sockets (the ring, the plain socket, and the plain
// socket as the fallback of a ring that cannot be set up) count on each kind
// of link, watched through the worker, on IPv4 traffic that the tests send
// inside network namespaces of their own: nothing else runs there, so the
// counts are exact.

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

INSTANTIATE_TEST_SUITE_P(Backends, PacketCaptureTest, ::testing::ValuesIn(kBackends), BackendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, LoopbackCaptureTest, ::testing::ValuesIn(kBackends),
                         BackendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, VethCaptureTest, ::testing::ValuesIn(kBackends), BackendParamName);

}  // namespace
