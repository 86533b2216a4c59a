#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "CaptureInNetns.h"
#include "HelperCopy.h"

// IPv6 counted on request: the real packet sockets through the worker, on
// traffic between two namespaces whose IPv6 is quiet (no address detection,
// router or listener messages), so the counts are exact.

namespace {

using namespace std::chrono_literals;

// What one UDP datagram over IPv6 with this payload counts: 8 + 40 + 14.
uint64_t CountedSize6(size_t payload) { return payload + 8 + 40 + 14; }

// Two namespaces joined by a veth pair; the worker watches A's IPv4
// address, and so A's side of the pair with its IPv6 addresses.
class Ipv6CaptureTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    if (IsSkipped()) return;
    a = MakeNetns("a6", NetnsIpv6::Quiet);
    b = MakeNetns("b6", NetnsIpv6::Quiet);
    if (a == nullptr || b == nullptr) GTEST_SKIP() << kNoNetns;
    ASSERT_TRUE(a->Ip({"link", "add", "veth-a", "address", kLinkA, "type", "veth", "peer", "name",
                       "veth-b", "address", kLinkB, "netns", b->Name()}));
    // No neighbour discovery (the neighbours are known) and no listener reports.
    ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "arp", "off"}));
    ASSERT_TRUE(b->Ip({"link", "set", "veth-b", "arp", "off"}));
    ASSERT_TRUE(a->Ip({"addr", "add", "10.206.0.1/24", "dev", "veth-a"}));
    ASSERT_TRUE(a->Ip({"addr", "add", std::string(kAddressA) + "/64", "dev", "veth-a", "nodad"}));
    ASSERT_TRUE(b->Ip({"addr", "add", std::string(kAddressB) + "/64", "dev", "veth-b", "nodad"}));
    ASSERT_TRUE(a->Ip({"link", "set", "veth-a", "up"}));
    ASSERT_TRUE(b->Ip({"link", "set", "veth-b", "up"}));
    for (const char* atA : {kAddressA, kTemporaryA, kThirdHost}) {
      ASSERT_TRUE(b->Ip({"neigh", "replace", atA, "lladdr", kLinkA, "dev", "veth-b", "nud",
                         "permanent"}));
    }
    // A host that is not on the link: its frames reach A only as another host's.
    ASSERT_TRUE(b->Ip({"neigh", "replace", kAbsentHost, "lladdr", "02:00:00:00:00:04", "dev",
                       "veth-b", "nud", "permanent"}));
    // The way to the groups (made with a link-local address, which A and B lack).
    ASSERT_TRUE(b->Ip({"route", "add", "ff00::/8", "dev", "veth-b"}));
    ASSERT_TRUE(a->Ip({"neigh", "replace", kAddressB, "lladdr", kLinkB, "dev", "veth-a", "nud",
                       "permanent"}));
  }

  // The worker on A's IPv4 address, counting IPv6 as `countIpv6` says.
  std::unique_ptr<CaptureIn> Capture(bool countIpv6) {
    auto capture = std::make_unique<CaptureIn>(*a, kWatchedIpv4, GetParam().Make({countIpv6}));
    EXPECT_TRUE(capture->WaitOpened()) << "set-up failed with errno " << capture->setupError;
    return capture;
  }

  static constexpr const char* kLinkA = "02:00:00:00:00:01";
  static constexpr const char* kLinkB = "02:00:00:00:00:02";
  static constexpr const char* kWatchedIpv4 = "10.206.0.1";
  static constexpr const char* kAddressA = "2001:db8:6::1";
  static constexpr const char* kTemporaryA = "2001:db8:6::7a3f:1c2e";
  static constexpr const char* kAddressB = "2001:db8:6::2";
  static constexpr const char* kThirdHost = "2001:db8:6::3";
  static constexpr const char* kAbsentHost = "2001:db8:6::4";
  static constexpr const char* kGroup = "ff0e::101";
  TestNetns* a = nullptr;
  TestNetns* b = nullptr;
};

// A destination options header of 8 bytes (padding only) on every datagram
// `socket` sends.
void AddDestinationOptions(const UniqueFd& socket) {
  const std::array<uint8_t, 8> options{0, 0, 1, 4, 0, 0, 0, 0};  // next, length, PadN of 4
  ASSERT_EQ(setsockopt(socket.Get(), IPPROTO_IPV6, IPV6_DSTOPTS, options.data(), options.size()), 0)
      << strerror(errno);
}

// The traffic each test sends; it adds what each direction should count.
struct Sent {
  uint64_t upload = 0;
  uint64_t download = 0;
  uint64_t handedOver = 0;  // datagrams the kernel lets through, counted or not
};

TEST_P(Ipv6CaptureTest, CountsBothDirectionsGroupsExtensionHeadersAndFragmentsOfTheInterface) {
  const std::unique_ptr<CaptureIn> capture = Capture(true);
  ASSERT_TRUE(capture->opens > 0);
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  const UniqueFd withOptions = UdpSocketIn(*a, kAddressA, 0);
  ASSERT_NO_FATAL_FAILURE(AddDestinationOptions(withOptions));
  Sent sent;

  // Sent first, so that they have passed by the time the counted ones are in.
  ASSERT_NO_FATAL_FAILURE(Send(atB, kThirdHost, 6009, 400));  // to A's link address: nowhere
  ++sent.handedOver;
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAbsentHost, 6009, 300));  // another host's frame: nowhere
  ASSERT_NO_FATAL_FAILURE(Send(atB, kGroup, 6009, 200));       // a group: download
  sent.download += CountedSize6(200);
  ++sent.handedOver;
  for (const size_t payload : {0, 100, 1452}) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
    sent.download += CountedSize6(payload);
    ++sent.handedOver;
  }
  for (const size_t payload : {10, 1000}) {
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, payload));
    sent.upload += CountedSize6(payload);
    ++sent.handedOver;
  }
  // The extension header is part of the payload length.
  ASSERT_NO_FATAL_FAILURE(Send(withOptions, kAddressB, 6002, 100));
  ASSERT_NO_FATAL_FAILURE(Receive(atB, 100));
  sent.upload += 8 + CountedSize6(100);
  ++sent.handedOver;
  // 3008 bytes of UDP in fragments of at most 1448 (the 1500-byte link less
  // 40 and the 8-byte fragment header, in eighths): three frames.
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 3000));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 3000));
  sent.download += 3008 + 3 * (40 + 8 + 14);
  sent.handedOver += 3;

  capture->StopWhenCounted(sent.upload, sent.download);
  EXPECT_EQ(capture->state.m_pendingUpload, sent.upload);
  EXPECT_EQ(capture->state.m_pendingDownload, sent.download);
  EXPECT_EQ(capture->handedOver, GetParam().Passed(sent.handedOver))
      << "the kernel let other frames through";
  // The longest headers: the extension header's datagram, and the first
  // fragment (IPv6, fragment and UDP headers).
  EXPECT_EQ(capture->mostCaptured, GetParam().Passed(40 + 8 + 8)) << "not cut after the headers";
  EXPECT_EQ(capture->worker.Dropped(), 0u);
}

TEST_P(Ipv6CaptureTest, WithTheOptionOffNoIpv6DatagramReachesTheMeter) {
  const std::unique_ptr<CaptureIn> capture = Capture(false);
  ASSERT_TRUE(capture->opens > 0);
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  ASSERT_NO_FATAL_FAILURE(Send(atB, kGroup, 6009, 200));
  for (const size_t payload : {0, 1452, 3000}) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, payload));
  }
  std::this_thread::sleep_for(200ms);  // past a ring block's time-out
  capture->worker.Stop();
  EXPECT_EQ(capture->state.m_pendingUpload, 0u);
  EXPECT_EQ(capture->state.m_pendingDownload, 0u);
  EXPECT_EQ(capture->handedOver, 0u);
}

// A temporary (privacy) address comes while the meter counts, and another
// of the interface's addresses goes: both are followed at once.
TEST_P(Ipv6CaptureTest, FollowsTheInterfacesAddressesAsTheyChange) {
  const std::unique_ptr<CaptureIn> capture = Capture(true);
  ASSERT_TRUE(capture->opens > 0);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  ASSERT_TRUE(a->Ip({"addr", "add", std::string(kTemporaryA) + "/64", "dev", "veth-a", "nodad"}));
  const UniqueFd atTemporary = UdpSocketIn(*a, kTemporaryA, 6001);
  ASSERT_NO_FATAL_FAILURE(Send(atB, kTemporaryA, 6001, 100));
  ASSERT_NO_FATAL_FAILURE(Receive(atTemporary, 100));
  ASSERT_NO_FATAL_FAILURE(Send(atTemporary, kAddressB, 6002, 200));
  ASSERT_NO_FATAL_FAILURE(Receive(atB, 200));
  EXPECT_TRUE(WaitUntil([&] {
    return capture->state.m_pendingUpload == CountedSize6(200) &&
           capture->state.m_pendingDownload == CountedSize6(100);
  })) << "counted " << capture->state.m_pendingUpload << " up, "
      << capture->state.m_pendingDownload << " down";

  // Gone from the interface: what still arrives for it is another host's.
  ASSERT_TRUE(a->Ip({"addr", "del", std::string(kTemporaryA) + "/64", "dev", "veth-a"}));
  ASSERT_NO_FATAL_FAILURE(Send(atB, kTemporaryA, 6001, 300));
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 400));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 400));
  capture->StopWhenCounted(CountedSize6(200), CountedSize6(100) + CountedSize6(400));
  EXPECT_EQ(capture->state.m_pendingUpload, CountedSize6(200));
  EXPECT_EQ(capture->state.m_pendingDownload, CountedSize6(100) + CountedSize6(400));
}

INSTANTIATE_TEST_SUITE_P(Backends, Ipv6CaptureTest, ::testing::ValuesIn(kBackends), BackendParamName);

// The program's own capture source, without the right: flowtally-capture
// opens the socket and, when asked to on its command line, counts IPv6 too on
// every backend, following the interface's IPv6 addresses itself.
class ProgramIpv6CaptureTest : public Ipv6CaptureTest {};

TEST_F(ProgramIpv6CaptureTest, ThroughTheHelperIpv6CountsWhenAskedFor) {
  const CaptureOptions rows[] = {{true, CaptureBackend::Kernel},
                                 {true, CaptureBackend::Ring},
                                 {true, CaptureBackend::Socket},
                                 {false, std::nullopt}};
  for (const CaptureOptions& options : rows) {
    SCOPED_TRACE(std::string(options.countIpv6 ? "asked for, " : "not asked for, ") +
                 (options.backend ? BackendName(*options.backend) : "any backend"));
    CaptureIn capture(*a, kWatchedIpv4, [options] {
      EXPECT_TRUE(DropNetRawOnThisThread());
      return MakeCaptureSource(kBuiltHelper, options);
    });
    ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
    ASSERT_NO_FATAL_FAILURE(ExchangeOneEachWay(*a, kAddressA, *b, kAddressB));
    const uint64_t upload = options.countIpv6 ? CountedSize6(200) : 0;
    const uint64_t download = options.countIpv6 ? CountedSize6(100) : 0;
    capture.StopWhenCounted(upload, download);
    EXPECT_EQ(capture.setupError, 0);
    EXPECT_EQ(capture.state.m_pendingUpload, upload);
    EXPECT_EQ(capture.state.m_pendingDownload, download);
  }
}

}  // namespace
