#include "capture/PacketRingSource.h"

#include <linux/if_packet.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

#include "capture/WatchedSocket.h"

namespace {

// The longest a datagram waits in a block that is not yet full.
constexpr uint32_t kBlockRetireMs = 100;

// Frames are not used with TPACKET_V3 (datagrams are packed into blocks), but
// the kernel still checks their size against the block size.
constexpr uint32_t kFrameBytes = 1u << 11;

// The shared memory: mapped on a successful Open, unmapped with the source.
class RingMapping {
 public:
  RingMapping() = default;
  ~RingMapping() {
    if (m_base != nullptr) munmap(m_base, m_bytes);
  }
  RingMapping(const RingMapping&) = delete;
  RingMapping& operator=(const RingMapping&) = delete;

  int Map(int socket, size_t bytes) {
    void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, socket, 0);
    if (base == MAP_FAILED) return errno;
    m_base = static_cast<uint8_t*>(base);
    m_bytes = bytes;
    return 0;
  }
  uint8_t* Base() const { return m_base; }

 private:
  uint8_t* m_base = nullptr;
  size_t m_bytes = 0;
};

class PacketRingSource final : public DatagramSource {
 public:
  PacketRingSource(RingGeometry geometry, std::filesystem::path helper)
      : m_geometry(geometry), m_helper(std::move(helper)) {}

  int Open(uint32_t localAddress) override {
    WatchedSocket watched = OpenWatchedSocket(localAddress, m_helper);
    if (watched.error != 0) return watched.error;
    if (const int error = SetUpRing(watched.socket.Get()); error != 0) return error;
    if (const int error = StartReceiving(watched); error != 0) return error;
    m_watched = std::move(watched);
    return 0;
  }

  int Descriptor() const override { return m_watched.socket.Get(); }

  // Walks the blocks the kernel has handed over, oldest first, and gives
  // each back at once. At most one lap, so a flood cannot hold off a stop.
  void ReadAvailable(DatagramSink& sink) override {
    for (uint32_t lap = 0; lap < m_geometry.blockCount; ++lap) {
      uint8_t* const block = m_ring.Base() + size_t{m_next} * m_geometry.blockBytes;
      auto* const descriptor = reinterpret_cast<tpacket_block_desc*>(block);
      // The kernel writes the datagrams before it sets the status.
      std::atomic_ref<uint32_t> status(descriptor->hdr.bh1.block_status);
      if ((status.load(std::memory_order_acquire) & TP_STATUS_USER) == 0) return;
      HandOver(block, descriptor->hdr.bh1, sink);
      status.store(TP_STATUS_KERNEL, std::memory_order_release);
      m_next = (m_next + 1) % m_geometry.blockCount;
    }
  }

  // The ring is read without recv, which is what would take a pending socket
  // error (ENETDOWN when the interface goes down) and so clear it; left
  // pending, it keeps the socket polling failed after the interface is back.
  void TakePendingError() override {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(m_watched.socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WatchedInterfaceMoved() const override { return ::WatchedInterfaceMoved(m_watched); }

 private:
  int SetUpRing(int socket) {
    const int version = TPACKET_V3;
    if (setsockopt(socket, SOL_PACKET, PACKET_VERSION, &version, sizeof version) != 0) {
      return errno;
    }
    tpacket_req3 request{};
    request.tp_block_size = m_geometry.blockBytes;
    request.tp_block_nr = m_geometry.blockCount;
    request.tp_frame_size = kFrameBytes;
    request.tp_frame_nr = m_geometry.blockBytes / kFrameBytes * m_geometry.blockCount;
    request.tp_retire_blk_tov = kBlockRetireMs;
    if (setsockopt(socket, SOL_PACKET, PACKET_RX_RING, &request, sizeof request) != 0) {
      return errno;
    }
    return m_ring.Map(socket, size_t{m_geometry.blockBytes} * m_geometry.blockCount);
  }

  static void HandOver(const uint8_t* block, const tpacket_hdr_v1& header, DatagramSink& sink) {
    const uint8_t* entry = block + header.offset_to_first_pkt;
    for (uint32_t i = 0; i < header.num_pkts; ++i) {
      const auto* datagram = reinterpret_cast<const tpacket3_hdr*>(entry);
      // tp_len is the real length, before the filter cut the datagram.
      sink.OnDatagram(entry + datagram->tp_net, datagram->tp_snaplen, datagram->tp_len);
      entry += datagram->tp_next_offset;
    }
  }

  const RingGeometry m_geometry;
  const std::filesystem::path m_helper;
  WatchedSocket m_watched;
  RingMapping m_ring;  // after the socket in this list: unmapped before it closes
  uint32_t m_next = 0;  // the block the kernel hands over next
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketRingSource(RingGeometry geometry,
                                                     std::filesystem::path helper) {
  return std::make_unique<PacketRingSource>(geometry, std::move(helper));
}
