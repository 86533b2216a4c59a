#include "capture/sources/PacketSocketSource.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "capture/linux/OffloadHeader.h"
#include "capture/linux/WatchedInterface.h"

namespace flowtally::capture {

namespace {

// Datagrams handed over per call at most, so that under a flood the worker
// still returns to its poll and sees a stop promptly.
constexpr int kMaxDatagramsPerRead = 1024;

// Datagrams taken per receive call.
constexpr unsigned kBatch = 32;

// Room for the offload header and a frame the filter cut after its headers:
// link header, IP header with options or extension headers, TCP header with
// options. A longer one is cut here; its sizes are in its first bytes.
constexpr size_t kFrameRoom = 256;

// Room for a packet's auxiliary data, which carries its real length and
// where its IP header starts.
union AuxiliaryControl {
  char bytes[CMSG_SPACE(sizeof(tpacket_auxdata))];
  cmsghdr alignment;
};

// The auxiliary data received with a frame: its real length before the
// filter cut it, and where its IP header starts. Without any, `received`
// and no link header.
tpacket_auxdata Auxiliary(msghdr& message, size_t received) {
  for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr;
       entry = CMSG_NXTHDR(&message, entry)) {
    if (entry->cmsg_level == SOL_PACKET && entry->cmsg_type == PACKET_AUXDATA &&
        entry->cmsg_len >= CMSG_LEN(sizeof(tpacket_auxdata))) {
      tpacket_auxdata auxiliary;
      std::memcpy(&auxiliary, CMSG_DATA(entry), sizeof auxiliary);
      auxiliary.tp_len = std::max<uint32_t>(auxiliary.tp_len, static_cast<uint32_t>(received));
      return auxiliary;
    }
  }
  tpacket_auxdata none{};
  none.tp_len = static_cast<uint32_t>(received);
  return none;
}

// The watched datagrams of one interface (or all), both directions, up to a
// batch of them per receive call. The kernel cuts each after its headers
// (the locked filter); an oversized datagram's size then comes from its real
// length, which the auxiliary data keeps.
class PacketSocketSource final : public DatagramSource {
 public:
  explicit PacketSocketSource(CaptureOptions options) : m_options(options) {}

  int Open(uint32_t localAddress) override {
    LockedPacketSocket watched = OpenOnWatchedInterface(localAddress, m_options);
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
        message.msg_name = &m_links[i];
        message.msg_namelen = sizeof m_links[i];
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
        // The offload header comes first, then the frame.
        const size_t length = messages[i].msg_len;
        const size_t captured = length - std::min(length, kOffloadHeaderBytes);
        const tpacket_auxdata auxiliary = Auxiliary(messages[i].msg_hdr, captured);
        sink.OnDatagram(DatagramInFrame(m_buffers[i].data() + kOffloadHeaderBytes, captured,
                                        auxiliary.tp_len, auxiliary.tp_net,
                                        ntohs(m_links[i].sll_protocol)));
      }
      handed += received;
      if (received < static_cast<int>(kBatch)) return;  // drained
    }
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WantsReopening() const override { return capture::WatchedInterfaceMoved(m_watched); }
  int Ipv6Interface() const override { return capture::Ipv6Interface(m_watched); }
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::Socket; }

 private:
  const CaptureOptions m_options;
  LockedPacketSocket m_watched;
  std::array<std::array<uint8_t, kFrameRoom>, kBatch> m_buffers{};
  std::array<sockaddr_ll, kBatch> m_links{};
  std::array<iovec, kBatch> m_data{};
  std::array<AuxiliaryControl, kBatch> m_controls{};
};

}  // namespace

std::unique_ptr<DatagramSource> MakeOwnPacketSocketSource(CaptureOptions options) {
  return std::make_unique<PacketSocketSource>(options);
}

}  // namespace flowtally::capture
