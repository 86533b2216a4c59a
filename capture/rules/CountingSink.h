#pragma once

#include <cstdint>

#include "capture/rules/Classify.h"
#include "capture/rules/DatagramSource.h"
#include "capture/rules/Ipv6AddressSet.h"
#include "capture/rules/TrafficCounter.h"

namespace flowtally::capture {

// Sums the datagrams of the watched address of one read, then adds the sums
// to the counters: one atomic add per counter and read, not per datagram.
// Whole reads only, so a tick never sees part of a datagram.
class CountingSink final : public DatagramSink {
 public:
  CountingSink(TrafficCounter& counter, uint32_t localAddress) : m_counter(counter) {
    m_watched.ipv4 = localAddress;
  }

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

  void AddToPending() {
    if (m_upload != 0 || m_download != 0) m_counter.AddCounted(m_upload, m_download);
    m_upload = m_download = 0;
  }

 private:
  TrafficCounter& m_counter;
  WatchedAddresses m_watched;
  uint64_t m_upload = 0;
  uint64_t m_download = 0;
};

}  // namespace flowtally::capture
