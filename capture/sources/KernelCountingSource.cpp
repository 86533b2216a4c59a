#include "capture/sources/KernelCountingSource.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>

#include "capture/linux/Ipv6AddressWatch.h"
#include "capture/linux/KernelCounters.h"
#include "capture/linux/WatchedInterface.h"

namespace flowtally::capture {

namespace {

class KernelCountingSource final : public DatagramSource {
 public:
  explicit KernelCountingSource(CaptureOptions options) : m_options(options) {}

  int Open(uint32_t localAddress) override {
    LockedPacketSocket watched = OpenOnWatchedInterface(localAddress, m_options, SocketFilter::KernelCounter);
    if (watched.error != 0) return watched.error;
    auto counters = std::make_shared<KernelCounters>();
    if (const int error = counters->Map(watched.counters.Get(), watched.watched.Get()); error != 0) {
      return error;
    }
    // Its addresses cannot be followed: IPv6 counts nowhere, as with the ring.
    if (watched.passesIpv6) m_ipv6 = OpenIpv6AddressWatch(watched.interfaceIndex, &m_ipv6Unfollowed);
    m_localAddress = localAddress;
    m_counters = std::move(counters);
    WriteWatchedAddresses();
    // The counter counts from here on.
    if (const int error = StartReceiving(watched); error != 0) return error;
    m_watched = std::move(watched);
    return 0;
  }

  // Nothing ever waits on the socket: the counter passes no datagram. With
  // IPv6 the worker wakes for each change of the interface's addresses.
  int Descriptor() const override {
    return m_ipv6 != nullptr ? m_ipv6->Descriptor() : m_watched.socket.Get();
  }

  void ReadAvailable(DatagramSink&) override {
    if (m_ipv6 != nullptr && m_ipv6->Update()) WriteWatchedAddresses();
  }

  // The interface went down: the counter counts again once it is back.
  void TakePendingError() override { TakePendingSocketError(m_watched.socket.Get()); }

  bool WantsReopening() const override { return capture::WatchedInterfaceMoved(m_watched); }
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::Kernel; }
  std::shared_ptr<SharedCounts> Counters() const override { return m_counters; }
  uint64_t Ipv6AddressListsTaken() const override { return m_listsTaken.load(std::memory_order_acquire); }
  int Ipv6Unfollowed() const override { return m_ipv6Unfollowed; }

 private:
  void WriteWatchedAddresses() {
    m_counters->Watch(m_localAddress, m_ipv6 != nullptr ? &m_ipv6->Addresses() : nullptr);
    if (m_ipv6 != nullptr) m_listsTaken.fetch_add(1, std::memory_order_release);
  }

  const CaptureOptions m_options;
  LockedPacketSocket m_watched;
  uint32_t m_localAddress = 0;
  std::shared_ptr<KernelCounters> m_counters;
  std::unique_ptr<Ipv6AddressWatch> m_ipv6;  // while IPv6 counts and can be followed
  int m_ipv6Unfollowed = 0;  // why it cannot be followed
  std::atomic<uint64_t> m_listsTaken{0};
};

}  // namespace

std::unique_ptr<DatagramSource> MakeOwnKernelCountingSource(CaptureOptions options) {
  return std::make_unique<KernelCountingSource>(options);
}

}  // namespace flowtally::capture
