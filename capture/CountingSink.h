#pragma once

#include <atomic>
#include <cstdint>

#include "capture/Classify.h"
#include "capture/DatagramSource.h"
#include "capture/Ipv6AddressSet.h"

namespace flowtally::capture {

// Where a read's bytes go: the meter's pending counters, or the counts
// flowtally-capture publishes.
struct CountedBytes {
  std::atomic<uint64_t>& upload;
  std::atomic<uint64_t>& download;
};

// Sums the datagrams of the watched address of one read, then adds the sums
// to the counters: one atomic add per counter and read, not per datagram.
// Whole reads only, so a tick never sees part of a datagram.
class CountingSink final : public DatagramSink {
 public:
  CountingSink(CountedBytes into, uint32_t localAddress) : m_into(into) { m_watched.ipv4 = localAddress; }

  // The interface's IPv6 addresses, for a source that hands over IPv6; null: none.
  void CompareIpv6With(const Ipv6AddressSet* addresses) { m_watched.ipv6 = addresses; }

  void OnDatagram(const Datagram& datagram) override {
    const CountedDatagram counted = ClassifyDatagram(datagram, m_watched);
    switch (counted.direction) {
      case Direction::Upload:
        m_upload += counted.size;
        break;
      case Direction::Download:
        m_download += counted.size;
        break;
      case Direction::None:
        break;
    }
  }

  // The tick takes with exchange(0); no other order is needed between them.
  void AddToPending() {
    if (m_upload != 0) m_into.upload.fetch_add(m_upload, std::memory_order_relaxed);
    if (m_download != 0) m_into.download.fetch_add(m_download, std::memory_order_relaxed);
    m_upload = m_download = 0;
  }

 private:
  const CountedBytes m_into;
  WatchedAddresses m_watched;
  uint64_t m_upload = 0;
  uint64_t m_download = 0;
};

}  // namespace flowtally::capture
