#include "capture/PacketRingSource.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "capture/OffloadHeader.h"
#include "capture/WatchedSocket.h"

namespace {

// The longest a datagram waits in a block that is not yet full.
constexpr uint32_t kBlockRetireMs = 100;
// The kernel's timer that hands the block over may come a few of its ticks late.
constexpr auto kHandOverAtTheLatest = std::chrono::milliseconds(kBlockRetireMs + 20);
// While blocks come full, the kernel would wake the reader for each one: a
// rest this long lets a wake-up read many (the default ring holds about
// 60 ms of a million datagrams a second).
constexpr auto kRestWhileFull = std::chrono::milliseconds(10);

// Frames are not used with TPACKET_V3 (datagrams are packed into blocks), but
// the kernel still checks their size against the block size.
constexpr uint32_t kFrameBytes = 1u << 11;

// Where an entry's link address lies, after its header.
constexpr size_t kLinkAddressOffset = TPACKET_ALIGN(sizeof(tpacket3_hdr));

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
  PacketRingSource(RingGeometry geometry, std::filesystem::path helper, CaptureOptions options)
      : m_geometry(geometry), m_helper(std::move(helper)), m_options(options) {}

  int Open(uint32_t localAddress) override {
    WatchedSocket watched = OpenWatchedSocket(localAddress, m_helper, m_options);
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
    m_readFullBlock = false;
    for (uint32_t lap = 0; lap < m_geometry.blockCount; ++lap) {
      tpacket_block_desc* const descriptor = NextBlock();
      // The kernel writes the datagrams before it sets the status.
      std::atomic_ref<uint32_t> status(descriptor->hdr.bh1.block_status);
      const uint32_t handedOver = status.load(std::memory_order_acquire);
      if ((handedOver & TP_STATUS_USER) == 0) return;
      // A block the timeout did not close was closed for want of room.
      if ((handedOver & TP_STATUS_BLK_TMO) == 0) m_readFullBlock = true;
      HandOver(reinterpret_cast<const uint8_t*>(descriptor), descriptor->hdr.bh1, sink);
      status.store(TP_STATUS_KERNEL, std::memory_order_release);
      m_next = (m_next + 1) % m_geometry.blockCount;
    }
  }

  // The block the kernel is filling holds its datagrams until its timeout:
  // when it holds any, wait for the kernel to hand it over, then read it.
  void ReadRemaining(DatagramSink& sink) override {
    ReadAvailable(sink);
    if (OpenBlockIsEmpty()) return;
    using std::chrono::steady_clock;
    const steady_clock::time_point deadline = steady_clock::now() + kHandOverAtTheLatest;
    while (!NextBlockHandedOver()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0) break;
      // The kernel wakes the socket's readers when it hands a block over.
      pollfd readable{m_watched.socket.Get(), POLLIN, 0};
      if (poll(&readable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    }
    ReadAvailable(sink);
  }

  // The ring is read without recv, which is what would take a pending socket
  // error (ENETDOWN when the interface goes down) and so clear it; left
  // pending, it keeps the socket polling failed after the interface is back.
  void TakePendingError() override {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(m_watched.socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
  }

  std::chrono::milliseconds RestAfterRead() const override {
    return m_readFullBlock ? kRestWhileFull : std::chrono::milliseconds(0);
  }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WatchedInterfaceMoved() const override { return ::WatchedInterfaceMoved(m_watched); }
  int Ipv6Interface() const override { return ::Ipv6Interface(m_watched); }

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

  // The block the kernel hands over next: while the reader keeps up, the one
  // it is filling.
  tpacket_block_desc* NextBlock() const {
    return reinterpret_cast<tpacket_block_desc*>(m_ring.Base() + size_t{m_next} * m_geometry.blockBytes);
  }
  bool NextBlockHandedOver() const {
    std::atomic_ref<uint32_t> status(NextBlock()->hdr.bh1.block_status);
    return (status.load(std::memory_order_acquire) & TP_STATUS_USER) != 0;
  }
  // The kernel counts the datagrams of the block it fills as it goes, from 0
  // when it opens the block.
  bool OpenBlockIsEmpty() const {
    std::atomic_ref<uint32_t> count(NextBlock()->hdr.bh1.num_pkts);
    return count.load(std::memory_order_relaxed) == 0;
  }

  static void HandOver(const uint8_t* block, const tpacket_hdr_v1& header, DatagramSink& sink) {
    const uint8_t* entry = block + header.offset_to_first_pkt;
    for (uint32_t i = 0; i < header.num_pkts; ++i) {
      const auto* frame = reinterpret_cast<const tpacket3_hdr*>(entry);
      // The link address follows the entry's header; it names the protocol.
      const auto* link = reinterpret_cast<const sockaddr_ll*>(entry + kLinkAddressOffset);
      // tp_len is the real length, before the filter cut the frame.
      sink.OnDatagram(DatagramInFrame(entry + frame->tp_mac, frame->tp_snaplen, frame->tp_len,
                                      frame->tp_net - frame->tp_mac, ntohs(link->sll_protocol)));
      entry += frame->tp_next_offset;
    }
  }

  const RingGeometry m_geometry;
  const std::filesystem::path m_helper;
  const CaptureOptions m_options;
  WatchedSocket m_watched;
  RingMapping m_ring;  // after the socket in this list: unmapped before it closes
  uint32_t m_next = 0;  // the block the kernel hands over next
  bool m_readFullBlock = false;  // by the last ReadAvailable
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketRingSource(RingGeometry geometry,
                                                     std::filesystem::path helper,
                                                     CaptureOptions options) {
  return std::make_unique<PacketRingSource>(geometry, std::move(helper), options);
}
