#include "capture/PacketSocketSource.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "capture/WatchedSocket.h"

namespace {

// The size of a datagram comes from its header (or, for an oversized one,
// from the length the socket reports with MSG_TRUNC), so the header is all
// that needs copying: the rest is cut off by the kernel.
constexpr size_t kReceiveBytes = 128;

// The filter must not cut datagrams short here: the length MSG_TRUNC reports
// is what is left after the filter.
constexpr uint32_t kWholeDatagram = std::numeric_limits<uint32_t>::max();

// Datagrams handed over per call at most, so that under a flood the worker
// still returns to its poll and sees a stop promptly.
constexpr int kMaxDatagramsPerRead = 1024;

// The watched datagrams of one interface (or all), both directions, one
// receive call each.
class PacketSocketSource final : public DatagramSource {
 public:
  int Open(uint32_t localAddress) override {
    WatchedSocket watched = OpenWatchedSocket(localAddress, kWholeDatagram);
    if (watched.error != 0) return watched.error;
    if (const int error = StartReceiving(watched); error != 0) return error;
    m_watched = std::move(watched);
    return 0;
  }

  int Descriptor() const override { return m_watched.socket.Get(); }

  void ReadAvailable(DatagramSink& sink) override {
    for (int i = 0; i < kMaxDatagramsPerRead; ++i) {
      // With MSG_TRUNC the result is the datagram's real length.
      const ssize_t length = recv(m_watched.socket.Get(), m_buffer.data(), m_buffer.size(),
                                  MSG_DONTWAIT | MSG_TRUNC);
      if (length < 0) {
        if (errno == EINTR) continue;
        // EAGAIN: drained. Anything else (the interface went down) was a
        // pending error that this read reported and cleared.
        return;
      }
      const size_t realLength = static_cast<size_t>(length);
      sink.OnDatagram(m_buffer.data(), std::min(realLength, m_buffer.size()), realLength);
    }
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WatchedInterfaceMoved() const override { return ::WatchedInterfaceMoved(m_watched); }

 private:
  WatchedSocket m_watched;
  std::array<uint8_t, kReceiveBytes> m_buffer{};
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketSocketSource() {
  return std::make_unique<PacketSocketSource>();
}
