#include "capture/PacketSocketSource.h"

#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "capture/WatchedFilter.h"
#include "capture/WatchedSocket.h"

namespace {

// Datagrams handed over per call at most, so that under a flood the worker
// still returns to its poll and sees a stop promptly.
constexpr int kMaxDatagramsPerRead = 1024;

// Room for the packet's auxiliary data, which carries its real length.
union AuxiliaryControl {
  char bytes[CMSG_SPACE(sizeof(tpacket_auxdata))];
  cmsghdr alignment;
};

// The real length of a datagram the filter cut to its header, from the
// auxiliary data received with it; `received` when there is none.
size_t RealLength(msghdr& message, size_t received) {
  for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr;
       entry = CMSG_NXTHDR(&message, entry)) {
    if (entry->cmsg_level == SOL_PACKET && entry->cmsg_type == PACKET_AUXDATA &&
        entry->cmsg_len >= CMSG_LEN(sizeof(tpacket_auxdata))) {
      tpacket_auxdata auxiliary;
      std::memcpy(&auxiliary, CMSG_DATA(entry), sizeof auxiliary);
      return auxiliary.tp_len;
    }
  }
  return received;
}

// The watched datagrams of one interface (or all), both directions, one
// receive call each. The kernel cuts each to its header (the locked filter);
// an oversized datagram's size then comes from its real length, which the
// auxiliary data keeps.
class PacketSocketSource final : public DatagramSource {
 public:
  explicit PacketSocketSource(std::filesystem::path helper) : m_helper(std::move(helper)) {}

  int Open(uint32_t localAddress) override {
    WatchedSocket watched = OpenWatchedSocket(localAddress, m_helper);
    if (watched.error != 0) return watched.error;
    const int on = 1;
    if (setsockopt(watched.socket.Get(), SOL_PACKET, PACKET_AUXDATA, &on, sizeof on) != 0) {
      return errno;
    }
    if (const int error = StartReceiving(watched); error != 0) return error;
    m_watched = std::move(watched);
    return 0;
  }

  int Descriptor() const override { return m_watched.socket.Get(); }

  void ReadAvailable(DatagramSink& sink) override {
    for (int i = 0; i < kMaxDatagramsPerRead; ++i) {
      iovec data{m_buffer.data(), m_buffer.size()};
      AuxiliaryControl control;
      msghdr message{};
      message.msg_iov = &data;
      message.msg_iovlen = 1;
      message.msg_control = control.bytes;
      message.msg_controllen = sizeof control.bytes;
      const ssize_t received = recvmsg(m_watched.socket.Get(), &message, MSG_DONTWAIT);
      if (received < 0) {
        if (errno == EINTR) continue;
        // EAGAIN: drained. Anything else (the interface went down) was a
        // pending error that this read reported and cleared.
        return;
      }
      const size_t captured = static_cast<size_t>(received);
      sink.OnDatagram(m_buffer.data(), captured, std::max(RealLength(message, captured), captured));
    }
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WatchedInterfaceMoved() const override { return ::WatchedInterfaceMoved(m_watched); }

 private:
  const std::filesystem::path m_helper;
  WatchedSocket m_watched;
  std::array<uint8_t, kCountedHeaderBytes> m_buffer{};
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketSocketSource(std::filesystem::path helper) {
  return std::make_unique<PacketSocketSource>(std::move(helper));
}
