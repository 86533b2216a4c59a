#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/rules/Ipv6AddressSet.h"
#include "capture/rules/SharedCounts.h"
#include "util/UniqueFd.h"

struct CounterSlot;
struct WatchedAddressesInKernel;

namespace flowtally::capture {

// The kernel's counter as the meter reads it: its counters mapped read-only,
// summed over the CPUs' slots whenever asked, and, where this process writes
// them, its watched addresses mapped for writing. Reading costs no system
// call.
class KernelCounters final : public SharedCounts {
 public:
  KernelCounters() = default;
  ~KernelCounters() override;
  KernelCounters(const KernelCounters&) = delete;
  KernelCounters& operator=(const KernelCounters&) = delete;

  // Maps the counter's two maps (capture/linux/WatchedCounterLoader.h), or with
  // `watched` -1 its counters alone (flowtally-capture writes the watched
  // addresses); 0 or errno. The descriptors may be closed afterwards.
  int Map(int counters, int watched = -1);

  // What the counter counts from now on: datagrams from or to `ipv4`
  // (network byte order) or to an IPv4 group and, with `ipv6`, from or to
  // one of those addresses or to an IPv6 group. Null: no IPv6 at all.
  // Only where Map had the watched addresses.
  void Watch(uint32_t ipv4, const Ipv6AddressSet* ipv6);

  // The bytes counted since the last call (the first: since loading).
  Counted TakeNew() override;

  // A descriptor of the counters (frozen: it can map them for reading only),
  // to hand to another process.
  int CountersDescriptor() const { return m_countersMap.Get(); }

 private:
  util::UniqueFd m_countersMap;
  const CounterSlot* m_slots = nullptr;
  size_t m_slotCount = 0;
  size_t m_slotsBytes = 0;
  WatchedAddressesInKernel* m_watched = nullptr;
  size_t m_watchedBytes = 0;
  Counted m_taken;
};

}  // namespace flowtally::capture
