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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CraftedDatagram.h"
#include "WaitUntil.h"
#include "TestNetns.h"
#include "capture/CaptureWorker.h"
#include "capture/PacketSocketSource.h"
#include "capture/SetupFailure.h"

// The real packet socket, watched through the worker, on traffic that the
// tests send inside network namespaces of their own: nothing else runs there,
// so the counts are exact.

namespace {

using namespace std::chrono_literals;

// What one UDP datagram with this payload counts: UDP and IPv4 headers + 14.
uint64_t CountedSize(size_t payload) { return payload + 8 + 20 + 14; }

constexpr uint16_t kLocalExperimentalProtocol = 0x88B5;
constexpr const char* kNoNetns = "cannot make network namespaces here (ip netns add failed)";

std::string NameFor(const std::string& role) {
  return "ft-" + role + "-" + std::to_string(getpid());
}

// The capture worker on `address`, its packet socket opened inside `netns`.
struct CaptureIn {
  MeterState state;
  std::atomic<bool> opened{false};
  std::atomic<int> setupError{0};
  CaptureWorker worker;

  CaptureIn(const TestNetns& netns, const std::string& address)
      : worker(
            state,
            [this, &netns] {
              return std::make_unique<SourceInNetns>(netns, MakePacketSocketSource(), opened);
            },
            [this](int error) { setupError = error; }) {
    state.m_localAddress = Ipv4(address);
    worker.Start();
  }

  bool WaitOpened() { return WaitUntil([this] { return opened || setupError != 0; }) && opened; }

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

class PacketCaptureTest : public ::testing::Test {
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

// Capabilities belong to a thread: this drops CAP_NET_RAW from the calling
// thread's effective set only.
bool DropNetRawOnThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, sets) != 0) return false;
  sets[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
  return syscall(SYS_capset, &header, sets) == 0;
}

TEST_F(PacketCaptureTest, WithoutCapNetRawTheSetUpFailureCarriesEperm) {
  MeterState state;
  std::atomic<int> failures{0};
  std::atomic<int> error{0};
  CaptureWorker worker(
      state,
      [] {
        EXPECT_TRUE(DropNetRawOnThisThread());
        return MakePacketSocketSource();
      },
      [&](int setupError) {
        error = setupError;
        ++failures;
      });
  state.m_localAddress = Ipv4("127.0.0.1");
  worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return failures > 0; }));
  worker.Stop();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(CaptureSetupFailureCaption(error), "Error [1]");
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

TEST_F(LoopbackCaptureTest, EachDatagramCountsOnceAsUploadWithItsHeaderSize) {
  CaptureIn capture(*netns, "127.0.0.1");
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  const UniqueFd receiver = UdpSocketIn(*netns, "127.0.0.1", 5000);
  const UniqueFd sender = UdpSocketIn(*netns, "127.0.0.1", 0);

  // Sizes past the 128 bytes the socket copies, up to one near loopback's MTU.
  uint64_t expected = 0;
  for (const size_t payload : {0, 1, 100, 1472, 8000, 60000}) {
    ASSERT_NO_FATAL_FAILURE(Send(sender, "127.0.0.1", 5000, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(receiver, payload));
    expected += CountedSize(payload);
  }
  capture.StopWhenCounted(expected, 0);
  EXPECT_EQ(capture.state.m_pendingUpload, expected) << "each datagram once, as upload";
  EXPECT_EQ(capture.state.m_pendingDownload, 0u);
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

TEST_F(VethCaptureTest, CountsBothDirectionsAndMulticastButNotBroadcast) {
  CaptureIn capture(*a, kAddressA);
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  // Every unicast datagram has a listener: no port-unreachable reply is sent.
  const UniqueFd atA = UdpSocketIn(*a, kAddressA, 6001);
  const UniqueFd atB = UdpSocketIn(*b, kAddressB, 6002);

  // Sent first, so that they have passed by the time the counted ones are in.
  ASSERT_NO_FATAL_FAILURE(Send(atB, "255.255.255.255", 6009, 300));  // nowhere
  ASSERT_NO_FATAL_FAILURE(Send(atB, "239.1.2.3", 6009, 200));        // download
  // Not IPv4, though it reads like a datagram to A: nowhere.
  ASSERT_NO_FATAL_FAILURE(SendFrame(*b, "veth-b", kLocalExperimentalProtocol,
                                    Ipv4Header(kAddressB, kAddressA, 1000, 64)));
  uint64_t upload = 0;
  uint64_t download = CountedSize(200);
  // The first unicast each way also resolves addresses by ARP: not IPv4, not counted.
  for (const size_t payload : {0, 100, 1472}) {
    ASSERT_NO_FATAL_FAILURE(Send(atA, kAddressB, 6002, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atB, payload));
    upload += CountedSize(payload);
  }
  for (const size_t payload : {10, 1000}) {
    ASSERT_NO_FATAL_FAILURE(Send(atB, kAddressA, 6001, payload));
    ASSERT_NO_FATAL_FAILURE(Receive(atA, payload));
    download += CountedSize(payload);
  }
  capture.StopWhenCounted(upload, download);
  EXPECT_EQ(capture.state.m_pendingUpload, upload);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
}

}  // namespace
