#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "capture/linux/Ipv6AddressWatch.h"
#include "capture/rules/CountingSink.h"
#include "capture/rules/DatagramSource.h"
#include "capture/sources/WorkerWakeups.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

// Waits up to timeoutMs (-1: for ever) for `stopDescriptor` to poll
// readable; true once it did.
bool WaitForStop(int stopDescriptor, int timeoutMs);

// Follows the IPv6 addresses of the interface whose IPv6 datagrams `source`
// hands over, for `sink` to compare them with; nothing when it hands over
// none, or the addresses cannot be followed (then its IPv6 counts nowhere).
class Ipv6Following {
 public:
  void FollowFor(const DatagramSource& source, CountingSink& sink);
  // Before each read: a datagram of a new address comes after word of it.
  void Update() {
    if (m_watch != nullptr) m_watch->Update();
  }
  // The errno of the refused watch: the source's IPv6 counts nowhere. 0
  // while followed, or none is handed over.
  int Refused() const { return m_refused; }

 private:
  std::unique_ptr<Ipv6AddressWatch> m_watch;
  int m_refused = 0;
};

// An open source read into `counter` until a stop: its wake-ups, the sink
// and the IPv6 addresses it compares with. The capture worker reads its
// sources so, and flowtally-capture the socket it keeps for the meter.
class SourceReading {
 public:
  // What the loop does once a second; true when it replaced the source.
  using KeepUp = std::function<bool()>;

  SourceReading(std::unique_ptr<DatagramSource> source, TrafficCounter& counter, uint32_t localAddress,
                int stopDescriptor)
      : m_source(std::move(source)), m_sink(counter, localAddress), m_stopDescriptor(stopDescriptor) {}

  // Watches the open source and the stop; 0 or errno.
  int Open();

  // Counts while `running` holds, until the stop descriptor polls readable.
  void Run(const std::atomic<bool>& running, const KeepUp& keepUp);

  // Reads `replacement` (open) from now on, after what the old source still
  // holds was counted; 0, else errno and the old one stays.
  int Replace(std::unique_ptr<DatagramSource> replacement);

  // Everything the source received until now.
  void CountTheRest();

  DatagramSource& Source() { return *m_source; }

  // Why the source's IPv6 counts nowhere: the errno of the refused watch of
  // its interface's addresses, the reader's or the source's own; 0 while it
  // counts, or IPv6 is not counted.
  int Ipv6Unfollowed() const { return m_ipv6.Refused() != 0 ? m_ipv6.Refused() : m_source->Ipv6Unfollowed(); }

 private:
  // Counts what the source received, then rests as long as it asks; true
  // when stopped meanwhile.
  bool ReadArrived(uint32_t events);
  // A wait or a source that failed rests before the next try; true when
  // stopped meanwhile.
  bool RestAfterFailure() const;

  std::unique_ptr<DatagramSource> m_source;
  CountingSink m_sink;
  const int m_stopDescriptor;
  WorkerWakeups m_wakeups;
  Ipv6Following m_ipv6;
  util::RepeatingFailure m_waitFailure{"capture: waiting for datagrams failed, trying again"};
};

}  // namespace flowtally::capture
