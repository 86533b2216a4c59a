#pragma once

// The real packet sockets watched through the worker, on traffic that the
// tests send inside network namespaces of their own: what the capture tests
// share.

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
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture/helper/CaptureSource.h"
#include "capture/sources/FirstOpeningSource.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterState.h"
#include "support/CraftedDatagram.h"
#include "support/TestNetns.h"
#include "support/WaitUntil.h"

using namespace flowtally::meter;
using namespace flowtally::capture;

// What one UDP datagram with this payload counts: UDP and IPv4 headers + 14.
inline uint64_t CountedSize(size_t payload) { return payload + 8 + 20 + 14; }

inline constexpr uint16_t kLocalExperimentalProtocol = 0x88B5;
inline constexpr const char* kNoNetns = "cannot make network namespaces here (ip netns add failed)";

inline std::string NameFor(const std::string& role) {
  return "ft-" + role + "-" + std::to_string(getpid());
}

// A backend made where the test runs with the right to open packet sockets
// (`make`), or where it has none and takes the socket from `helper`.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<DatagramSource>(std::filesystem::path helper,
                                                CaptureOptions options)>
      makeThrough;
  CaptureBackend counting;  // the backend that counts once it is open
  // The one that counts where flowtally-capture reads (it sets up the ring
  // as it always does).
  CaptureBackend countingThroughHelper = counting;
  DatagramSourceFactory Make(CaptureOptions options = {}) const {
    return [through = makeThrough, options] { return through(FindCaptureHelper(), options); };
  }
  // The kernel's counter counts every datagram in the kernel and lets none
  // of them through to user space; the others hand them over.
  bool HandsOverDatagrams() const { return counting != CaptureBackend::Kernel; }
  // What of `count` (datagrams, or bytes of one) reaches user space.
  uint64_t Passed(uint64_t count) const { return HandsOverDatagrams() ? count : 0; }
};

inline void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// A block size that is no whole number of pages: the kernel refuses the ring.
inline constexpr RingGeometry kRefusedRing{1000, 2};

inline const Backend kBackends[] = {
    {"Kernel",
     [](std::filesystem::path helper, CaptureOptions options) {
       return MakeBackendSource(CaptureBackend::Kernel, helper, options);
     },
     CaptureBackend::Kernel},
    {"Ring",
     [](std::filesystem::path helper, CaptureOptions options) {
       return MakeBackendSource(CaptureBackend::Ring, helper, options);
     },
     CaptureBackend::Ring},
    {"PlainSocket",
     [](std::filesystem::path helper, CaptureOptions options) {
       return MakeBackendSource(CaptureBackend::Socket, helper, options);
     },
     CaptureBackend::Socket},
    {"PlainSocketAfterRefusedRing",
     [](std::filesystem::path helper, CaptureOptions options) {
       return MakeFirstOpeningSource(
           {[helper, options] { return MakeBackendSource(CaptureBackend::Ring, helper, options, kRefusedRing); },
            [helper, options] { return MakeBackendSource(CaptureBackend::Socket, helper, options); }});
     },
     CaptureBackend::Socket, CaptureBackend::Ring},
};

// Takes what the kernel's counter counted into the pending counters every
// few milliseconds while it lives, as the meter's tick does every second.
class TickingKernelCounts {
 public:
  explicit TickingKernelCounts(CaptureWorker& worker)
      : m_ticking([this, &worker] {
          while (!m_stop) {
            worker.TakeCountedInKernel();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~TickingKernelCounts() {
    m_stop = true;
    m_ticking.join();
  }
  TickingKernelCounts(const TickingKernelCounts&) = delete;
  TickingKernelCounts& operator=(const TickingKernelCounts&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_ticking;
};

// The capture worker on `address`, its source opened inside `netns`.
struct CaptureIn {
  MeterState state;
  std::atomic<int> opens{0};
  std::atomic<int> setupError{0};
  std::atomic<uint64_t> handedOver{0};
  std::atomic<size_t> mostCaptured{0};  // bytes of a datagram, from its IP header on
  CaptureWorker worker;
  TickingKernelCounts ticks{worker};

  CaptureIn(const TestNetns& netns, const std::string& address, DatagramSourceFactory make)
      : worker(
            state, state.m_captureRunning,
            [this, &netns, make] {
              return std::make_unique<SourceInNetns>(netns, make(), opens, handedOver,
                                                     mostCaptured);
            },
            [this](int error) { setupError = error; }) {
    state.m_localAddress = Ipv4(address);
    worker.Start(state.m_localAddress);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    worker.Stop();
  }
};

inline void Send(const UniqueFd& from, const std::string& to, uint16_t port, size_t payload) {
  const std::vector<char> bytes(payload, 'x');
  const Endpoint destination = EndpointOf(to, port);
  ASSERT_EQ(
      sendto(from.Get(), bytes.data(), bytes.size(), 0, destination.Get(), destination.length),
      static_cast<ssize_t>(payload))
      << "to " << to << ": " << strerror(errno);
}

// Delivery proves the datagram went past the packet socket.
inline void Receive(const UniqueFd& at, size_t payload) {
  pollfd ready{at.Get(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1) << "datagram of " << payload << " bytes not delivered";
  std::vector<char> bytes(65536);
  EXPECT_EQ(recv(at.Get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(payload));
}

// Sends one Ethernet frame of `protocol` to everyone on `interface` of `netns`.
inline void SendFrame(const TestNetns& netns, const std::string& interface, uint16_t protocol,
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

// One datagram each way, each one delivered: 100 payload bytes from
// `addressB` in `b` to `addressA` in `a`, then 200 back.
inline void ExchangeOneEachWay(const TestNetns& a, const std::string& addressA, const TestNetns& b,
                               const std::string& addressB) {
  const UniqueFd atA = UdpSocketIn(a, addressA, 6001);
  const UniqueFd atB = UdpSocketIn(b, addressB, 6002);
  ASSERT_NO_FATAL_FAILURE(Send(atB, addressA, 6001, 100));
  ASSERT_NO_FATAL_FAILURE(Receive(atA, 100));
  ASSERT_NO_FATAL_FAILURE(Send(atA, addressB, 6002, 200));
  ASSERT_NO_FATAL_FAILURE(Receive(atB, 200));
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
  TestNetns* MakeNetns(const std::string& role, NetnsIpv6 ipv6 = NetnsIpv6::Off) {
    m_namespaces.push_back(std::make_unique<TestNetns>(NameFor(role), ipv6));
    return m_namespaces.back()->Created() ? m_namespaces.back().get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<TestNetns>> m_namespaces;
};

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

// Capabilities belong to a thread: this drops CAP_NET_RAW from the calling
// thread's effective set only, so that it opens its socket as an ordinary
// user's meter does, through the helper.
inline bool DropNetRawOnThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, sets) != 0) return false;
  sets[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
  return syscall(SYS_capset, &header, sets) == 0;
}

inline std::string BackendParamName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param.name;
}
