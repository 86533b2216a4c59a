#include <linux/capability.h>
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
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/CraftedDatagram.h"
#include "HelperCopy.h"
#include "TestNetns.h"
#include "WaitUntil.h"
#include "capture/Capabilities.h"
#include "capture/CaptureWorker.h"
#include "capture/FirstOpeningSource.h"
#include "capture/PacketRingSource.h"
#include "capture/PacketSocketSource.h"
#include "capture/SetupFailure.h"

// The real packet sockets (the ring, the plain socket, and the plain socket
// as the fallback of a ring that cannot be set up), watched through the
// worker, on traffic that the tests send inside network namespaces of their
// own: nothing else runs there, so the counts are exact.

namespace {

using namespace std::chrono_literals;

// What one UDP datagram with this payload counts: UDP and IPv4 headers + 14.
uint64_t CountedSize(size_t payload) { return payload + 8 + 20 + 14; }

constexpr uint16_t kLocalExperimentalProtocol = 0x88B5;
constexpr const char* kNoNetns = "cannot make network namespaces here (ip netns add failed)";

std::string NameFor(const std::string& role) {
  return "ft-" + role + "-" + std::to_string(getpid());
}

// A backend made where the test runs with the right to open packet sockets
// (`make`), or where it has none and takes the socket from `helper`.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<DatagramSource>(std::filesystem::path helper)> makeThrough;
  DatagramSourceFactory Make() const {
    return [through = makeThrough] { return through(FindCaptureHelper()); };
  }
};

void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// A block size that is no whole number of pages: the kernel refuses the ring.
constexpr RingGeometry kRefusedRing{1000, 2};

const Backend kBackends[] = {
    {"Ring", [](std::filesystem::path helper) { return MakePacketRingSource({}, helper); }},
    {"PlainSocket", [](std::filesystem::path helper) { return MakePacketSocketSource(helper); }},
    {"PlainSocketAfterRefusedRing",
     [](std::filesystem::path helper) {
       return MakeFirstOpeningSource(
           {[helper] { return MakePacketRingSource(kRefusedRing, helper); },
            [helper] { return MakePacketSocketSource(helper); }});
     }},
};

// The capture worker on `address`, its source opened inside `netns`.
struct CaptureIn {
  MeterState state;
  std::atomic<int> opens{0};
  std::atomic<int> setupError{0};
  std::atomic<uint64_t> handedOver{0};
  CaptureWorker worker;

  CaptureIn(const TestNetns& netns, const std::string& address, DatagramSourceFactory make)
      : worker(
            state,
            [this, &netns, make] {
              return std::make_unique<SourceInNetns>(netns, make(), opens, handedOver);
            },
            [this](int error) { setupError = error; }) {
    state.m_localAddress = Ipv4(address);
    worker.Start();
  }

  bool WaitOpened() {
    return WaitUntil([this] { return opens > 0 || setupError != 0; }) && opens > 0;
  }

  // Waits for the expected totals, gives anything extra a moment to show up,
  // then stops.
  void StopWhenCounted(uint64_t upload, uint64_t download) {
    WaitUntil([&] {
      return state.m_pendingUpload >= upload && state.m_pendingDownload >= download;
    });
    std::this_thread::sleep_for(100ms);
    worker.Stop();
  }
};

void Send(const UniqueFd& from, const std::string& to, uint16_t port, size_t payload) {
  const std::vector<char> bytes(payload, 'x');
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = Ipv4(to);
  ASSERT_EQ(sendto(from.Get(), bytes.data(), bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&destination), sizeof destination),
            static_cast<ssize_t>(payload))
      << "to " << to << ": " << strerror(errno);
}

// Delivery proves the datagram went past the packet socket.
void Receive(const UniqueFd& at, size_t payload) {
  pollfd ready{at.Get(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1) << "datagram of " << payload << " bytes not delivered";
  std::vector<char> bytes(65536);
  EXPECT_EQ(recv(at.Get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(payload));
}

// Sends one Ethernet frame of `protocol` to everyone on `interface` of `netns`.
void SendFrame(const TestNetns& netns, const std::string& interface, uint16_t protocol,
               const std::vector<uint8_t>& payload) {
  ssize_t sent = -1;
  int error = 0;
  netns.RunInside([&] {
    const UniqueFd raw(socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_protocol = htons(protocol);
    to.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    to.sll_halen = ETH_ALEN;
    std::fill_n(to.sll_addr, ETH_ALEN, 0xFF);
    sent = sendto(raw.Get(), payload.data(), payload.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    error = errno;
  });
  ASSERT_EQ(sent, static_cast<ssize_t>(payload.size())) << strerror(error);
}

class PacketCaptureTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root: packet sockets need CAP_NET_RAW, namespaces CAP_SYS_ADMIN";
    }
  }

  // A namespace removed with the fixture, also on failure; null when the
  // system cannot make one.
  TestNetns* MakeNetns(const std::string& role) {
    m_namespaces.push_back(std::make_unique<TestNetns>(NameFor(role)));
    return m_namespaces.back()->Created() ? m_namespaces.back().get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<TestNetns>> m_namespaces;
};

TEST_P(PacketCaptureTest, WithoutTheRightTheSetUpFailureCarriesTheHelpersEperm) {
  const HelperCopy helper(false);
  ASSERT_TRUE(helper.Ready());
  const int status = RunAsOrdinaryUser([&] {
    MeterState state;
    std::atomic<int> failures{0};
    std::atomic<int> error{0};
    CaptureWorker worker(
        state, [&] { return GetParam().makeThrough(helper.Path()); },
        [&](int setupError) {
          error = setupError;
          ++failures;
        });
    state.m_localAddress = Ipv4("127.0.0.1");
    worker.Start();
    EXPECT_TRUE(WaitUntil([&] { return failures > 0; }));
    worker.Stop();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(worker.SetupError(), EPERM);
    EXPECT_EQ(CaptureSetupFailureCaption(error), "Error [1]");
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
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
  EXPECT_EQ(capture.handedOver, std::size(payloads)) << "the outgoing copies reached user space";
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
  EXPECT_EQ(capture.handedOver, counted) << "the kernel let other datagrams or frames through";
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

// An ordinary user's meter: no capability of its own, the socket opened and
// handed over by a helper that holds CAP_NET_RAW, as an installed one does.
TEST_P(VethCaptureTest, AnOrdinaryUserCountsExactlyOnTheSocketTheHelperHandsOver) {
  const HelperCopy helper(true);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  // Made as root; an unprivileged process may still send and receive on them.
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  const int status = RunInChild([&] {
    // Into A first (that needs root); the worker's thread is made there.
    if (a->EnterOnThisThread() != 0 || !DropRoot()) return 100;
    const std::vector<std::string> capabilities = CapabilityStatusLines();
    EXPECT_EQ(capabilities.size(), 4u);
    for (const std::string& line : capabilities) {
      EXPECT_EQ(line.substr(line.find('\t') + 1), "0000000000000000") << line;
    }
    MeterState state;
    state.m_localAddress = Ipv4(kAddressA);
    std::atomic<int> opens{0};
    std::atomic<int> setupError{0};
    CaptureWorker worker(
        state,
        [&] {
          return std::make_unique<OpenCountingSource>(GetParam().makeThrough(helper.Path()), opens);
        },
        [&](int error) { setupError = error; });
    worker.Start();
    EXPECT_TRUE(WaitUntil([&] { return opens > 0 || setupError != 0; }));
    EXPECT_EQ(setupError, 0) << "set-up failed";
    if (opens == 0) return 1;
    uint64_t upload = 0;
    uint64_t download = 0;
    // Each one whole datagram on the link: 1465 + 7 fills the MTU.
    for (const size_t payload : {0, 100, 1465}) {
      Send(atA, kAddressB, 6002, payload);
      Receive(atB, payload);
      upload += CountedSize(payload);
      Send(atB, kAddressA, 6001, payload + 7);
      Receive(atA, payload + 7);
      download += CountedSize(payload + 7);
    }
    WaitUntil([&] {
      return state.m_pendingUpload >= upload && state.m_pendingDownload >= download;
    });
    std::this_thread::sleep_for(100ms);
    worker.Stop();
    EXPECT_EQ(state.m_pendingUpload, upload);
    EXPECT_EQ(state.m_pendingDownload, download);
    EXPECT_EQ(worker.Dropped(), 0u);
    EXPECT_EQ(opens, 1);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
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
  EXPECT_EQ(capture.handedOver, 3u) << "the third host's tagged datagram reached user space";
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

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

// Capabilities belong to a thread: this drops CAP_NET_RAW from the calling
// thread's effective set only, so that it opens its socket as an ordinary
// user's meter does, through the helper.
bool DropNetRawOnThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, sets) != 0) return false;
  sets[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
  return syscall(SYS_capset, &header, sets) == 0;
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
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);
  ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, 100));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 100));
  ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, 200));
  ASSERT_NO_FATAL_FAILURE(Receive(atB, 200));
  capture.StopWhenCounted(CountedSize(200), CountedSize(100));
  EXPECT_EQ(capture.setupError, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, CountedSize(200));
  EXPECT_EQ(capture.state.m_pendingDownload, CountedSize(100));
}

INSTANTIATE_TEST_SUITE_P(Backends, PacketCaptureTest, ::testing::ValuesIn(kBackends), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, LoopbackCaptureTest, ::testing::ValuesIn(kBackends),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, VethCaptureTest, ::testing::ValuesIn(kBackends), BackendName);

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
