#include "capture/linux/KernelCounters.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "capture/linux/KernelCountingLayout.h"
#include "capture/linux/WatchedCounterLoader.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

using namespace flowtally::util;

namespace {

// A map's values as mmap lays them: from its start, in whole pages.
size_t MappedBytes(size_t valueBytes, size_t count) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (valueBytes * count + page - 1) / page * page;
}

void* MapValues(int map, size_t bytes, int protection) {
  void* const mapped = mmap(nullptr, bytes, protection, MAP_SHARED, map, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

// A CPU adds to its counter while it is read: whole 64-bit loads, never torn.
uint64_t Load(const __u64& counter) { return __atomic_load_n(&counter, __ATOMIC_RELAXED); }

void Store(uint32_t& field, uint32_t value) { __atomic_store_n(&field, value, __ATOMIC_RELEASE); }

}  // namespace

KernelCounters::~KernelCounters() {
  if (m_slots != nullptr) munmap(const_cast<CounterSlot*>(m_slots), m_slotsBytes);
  if (m_watched != nullptr) munmap(m_watched, m_watchedBytes);
}

int KernelCounters::Map(int counters, int watched) {
  m_slotCount = static_cast<size_t>(CounterSlots());
  if (m_slotCount == 0) return ENODEV;
  m_slotsBytes = MappedBytes(sizeof(CounterSlot), m_slotCount);
  m_slots = static_cast<const CounterSlot*>(MapValues(counters, m_slotsBytes, PROT_READ));
  if (m_slots == nullptr) return errno;
  m_taken = {};
  m_countersMap = util::UniqueFd(fcntl(counters, F_DUPFD_CLOEXEC, 0));
  if (!m_countersMap.Valid()) return errno;
  if (watched < 0) return 0;
  m_watchedBytes = MappedBytes(sizeof(WatchedAddressesInKernel), 1);
  m_watched = static_cast<WatchedAddressesInKernel*>(
      MapValues(watched, m_watchedBytes, PROT_READ | PROT_WRITE));
  return m_watched == nullptr ? errno : 0;
}

void KernelCounters::Watch(uint32_t ipv4, const Ipv6AddressSet* ipv6) {
  // Those beyond count nowhere.
  static RepeatingFailure tooMany("capture: the kernel's counter compares 32 IPv6 addresses at most, "
                                  "the interface holds");
  // No address is compared while the list is rewritten: a datagram of that
  // moment counts nowhere rather than half-compared.
  Store(m_watched->ipv6Count, 0);
  size_t held = 0;
  if (ipv6 != nullptr) {
    const std::vector<Ipv6Address>& addresses = ipv6->Addresses();
    held = std::min<size_t>(addresses.size(), WATCHED_IPV6_ADDRESSES);
    for (size_t i = 0; i < held; ++i) std::memcpy(m_watched->ipv6[i], addresses[i].data(), 16);
    tooMany.Report(addresses.size() > held ? E2BIG : 0, std::to_string(addresses.size()));
  }
  Store(m_watched->countIpv6, ipv6 != nullptr ? 1 : 0);
  Store(m_watched->ipv4, ipv4);
  Store(m_watched->ipv6Count, static_cast<uint32_t>(held));
}

KernelCounters::Counted KernelCounters::TakeNew() {
  Counted total;
  for (size_t i = 0; i < m_slotCount; ++i) {
    total.download += Load(m_slots[i].download);
    total.upload += Load(m_slots[i].upload);
  }
  const Counted counted{total.download - m_taken.download, total.upload - m_taken.upload};
  m_taken = total;
  return counted;
}

}  // namespace flowtally::capture
