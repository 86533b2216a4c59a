#include "capture/sources/PacketRingSource.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include "capture/linux/OffloadHeader.h"
#include "capture/linux/WatchedInterface.h"

namespace flowtally::capture {

namespace {

// The longest a datagram waits in a block that is not yet full.
constexpr uint32_t kBlockRetireMs = 100;
// The kernel's timer that hands the block over may come a few of its ticks late.
constexpr auto kHandOverAtTheLatest = std::chrono::milliseconds(kBlockRetireMs + 20);
// While blocks come full, the kernel would wake the reader for each one. The
// reader rests instead while the ring fills to half at the pace it saw, so one
// wake-up reads many blocks and the other half is room for a burst; never
// longer than a block may wait anyway. A block opened before the traffic
// began looks slow to fill, so a rest grows from a short one by doubling, at
// most, which the ring holds at any rate.
constexpr auto kLongestRest = std::chrono::milliseconds(kBlockRetireMs);
constexpr auto kFirstRest = std::chrono::milliseconds(10);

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
  PacketRingSource(RingGeometry geometry, CaptureOptions options) : m_geometry(geometry), m_options(options) {}

  int Open(uint32_t localAddress) override {
    LockedPacketSocket watched = OpenOnWatchedInterface(localAddress, m_options);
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
    FullBlocks full;
    for (uint32_t lap = 0; lap < m_geometry.blockCount; ++lap) {
      tpacket_block_desc* const descriptor = NextBlock();
      // The kernel writes the datagrams before it sets the status.
      std::atomic_ref<uint32_t> status(descriptor->hdr.bh1.block_status);
      const uint32_t handedOver = status.load(std::memory_order_acquire);
      if ((handedOver & TP_STATUS_USER) == 0) break;
      // A block the timeout did not close was closed for want of room.
      if ((handedOver & TP_STATUS_BLK_TMO) == 0) full.Add(descriptor->hdr.bh1);
      HandOver(reinterpret_cast<const uint8_t*>(descriptor), descriptor->hdr.bh1, sink);
      status.store(TP_STATUS_KERNEL, std::memory_order_release);
      m_next = (m_next + 1) % m_geometry.blockCount;
    }
    m_rest = full.count == 0 ? std::chrono::milliseconds(0) : RestUntilHalfFull(full);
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
  void TakePendingError() override { TakePendingSocketError(m_watched.socket.Get()); }

  std::chrono::milliseconds RestAfterRead() const override { return m_rest; }

  uint64_t TakeDrops() override { return TakePacketDrops(m_watched.socket.Get()); }
  bool WantsReopening() const override { return capture::WatchedInterfaceMoved(m_watched); }
  int Ipv6Interface() const override { return capture::Ipv6Interface(m_watched); }
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::Ring; }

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

  // The full blocks of one read, and the time the kernel took to fill them,
  // each from its opening to its last datagram. The time between blocks is
  // left out: while the ring was full the kernel opened none.
  struct FullBlocks {
    uint32_t count = 0;
    std::chrono::nanoseconds filling{0};
    void Add(const tpacket_hdr_v1& block) {
      ++count;
      // A clock set back while it filled says nothing of the pace.
      filling += std::max(Stamp(block.ts_last_pkt) - Stamp(block.ts_first_pkt), std::chrono::nanoseconds(0));
    }
    // The ring's stamps are of the system clock, in nanoseconds.
    static std::chrono::nanoseconds Stamp(const tpacket_bd_ts& stamp) {
      return std::chrono::seconds(stamp.ts_sec) + std::chrono::nanoseconds(stamp.ts_nsec);
    }
  };

  std::chrono::milliseconds RestUntilHalfFull(const FullBlocks& full) const {
    const auto untilHalfFull = full.filling * (m_geometry.blockCount / 2) / full.count;
    const auto grown = std::min(kLongestRest, std::max(kFirstRest, 2 * m_rest));
    return std::min(grown, std::chrono::floor<std::chrono::milliseconds>(untilHalfFull));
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
  const CaptureOptions m_options;
  LockedPacketSocket m_watched;
  RingMapping m_ring;  // after the socket in this list: unmapped before it closes
  uint32_t m_next = 0;  // the block the kernel hands over next
  std::chrono::milliseconds m_rest{0};  // after the last ReadAvailable
};

}  // namespace

std::unique_ptr<DatagramSource> MakeOwnPacketRingSource(RingGeometry geometry, CaptureOptions options) {
  return std::make_unique<PacketRingSource>(geometry, options);
}

}  // namespace flowtally::capture
