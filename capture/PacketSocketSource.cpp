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

// Datagrams taken per receive call.
constexpr unsigned kBatch = 32;

// Room for a packet's auxiliary data, which carries its real length.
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
      return std::max<size_t>(auxiliary.tp_len, received);
    }
  }
  return received;
}

// The watched datagrams of one interface (or all), both directions, up to a
// batch of them per receive call. The kernel cuts each to its header (the
// locked filter); an oversized datagram's size then comes from its real
// length, which the auxiliary data keeps.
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
    for (int handed = 0; handed < kMaxDatagramsPerRead;) {
      std::array<mmsghdr, kBatch> messages{};
      for (unsigned i = 0; i < kBatch; ++i) {
        m_data[i] = iovec{m_buffers[i].data(), m_buffers[i].size()};
        msghdr& message = messages[i].msg_hdr;
        message.msg_iov = &m_data[i];
        message.msg_iovlen = 1;
        message.msg_control = m_controls[i].bytes;
        message.msg_controllen = sizeof m_controls[i].bytes;
      }
      const int received = recvmmsg(m_watched.socket.Get(), messages.data(), kBatch,
                                    MSG_DONTWAIT, nullptr);
      if (received < 0) {
        if (errno == EINTR) continue;
        // EAGAIN: drained. Anything else (the interface went down) was a
        // pending error that this read reported and cleared.
        return;
      }
      for (int i = 0; i < received; ++i) {
        const size_t captured = messages[i].msg_len;
        sink.OnDatagram(m_buffers[i].data(), captured, RealLength(messages[i].msg_hdr, captured));
      }
      handed += received;
      if (received < static_cast<int>(kBatch)) return;  // drained
    }
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WatchedInterfaceMoved() const override { return ::WatchedInterfaceMoved(m_watched); }

 private:
  const std::filesystem::path m_helper;
  WatchedSocket m_watched;
  std::array<std::array<uint8_t, kCountedHeaderBytes>, kBatch> m_buffers{};
  std::array<iovec, kBatch> m_data{};
  std::array<AuxiliaryControl, kBatch> m_controls{};
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketSocketSource(std::filesystem::path helper) {
  return std::make_unique<PacketSocketSource>(std::move(helper));
}
