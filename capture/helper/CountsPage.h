#pragma once

#include <atomic>
#include <cstdint>

#include "capture/rules/SharedCounts.h"
#include "capture/rules/TrafficCounter.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

// What flowtally-capture tells the meter while it reads the packet socket it
// keeps: totals since it began, each only ever growing. One page of shared
// memory that the helper writes and the meter maps for reading only.
struct CountsInPage {
  std::atomic<uint64_t> download{0};  // bytes of watched datagrams
  std::atomic<uint64_t> upload{0};
  std::atomic<uint64_t> dropped{0};  // datagrams the kernel dropped before they were read
  // Set once another interface than the socket's holds the watched address:
  // only a helper started anew reads it (its right is gone).
  std::atomic<uint32_t> interfaceMoved{0};
  // The errno of the refused watch of the interface's IPv6 addresses: IPv6
  // counts nowhere. 0 while they are followed, or IPv6 is not counted. Set
  // before the page is handed over.
  std::atomic<int32_t> ipv6Unfollowed{0};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the page is shared between processes");

// The helper's side: the page made (a sealed memfd) and mapped for writing,
// what it reads counted into it.
class WrittenCountsPage final : public TrafficCounter {
 public:
  WrittenCountsPage() = default;
  ~WrittenCountsPage();
  WrittenCountsPage(const WrittenCountsPage&) = delete;
  WrittenCountsPage& operator=(const WrittenCountsPage&) = delete;

  // Makes the page; 0 or errno. From then on no descriptor of it can map it
  // for writing or write it, this one's mapping aside.
  int Create();
  // The descriptor the meter receives.
  int Descriptor() const { return m_memory.Get(); }
  CountsInPage& Counts() { return *m_counts; }
  void AddCounted(uint64_t upload, uint64_t download) override {
    if (upload != 0) m_counts->upload.fetch_add(upload, std::memory_order_relaxed);
    if (download != 0) m_counts->download.fetch_add(download, std::memory_order_relaxed);
  }

 private:
  util::UniqueFd m_memory;
  CountsInPage* m_counts = nullptr;
};

// The meter's side: the page mapped read-only, its totals taken at each tick.
class ReadCountsPage final : public SharedCounts {
 public:
  ReadCountsPage() = default;
  ~ReadCountsPage() override;
  ReadCountsPage(const ReadCountsPage&) = delete;
  ReadCountsPage& operator=(const ReadCountsPage&) = delete;

  // Maps the page the helper sent; 0 or errno (EPROTO: no such page). The
  // descriptor may be closed afterwards.
  int Map(int memory);
  Counted TakeNew() override;
  // The datagrams dropped since the last call.
  uint64_t TakeDrops();
  bool InterfaceMoved() const;
  // 0 too before the page is mapped.
  int Ipv6Unfollowed() const;

 private:
  const CountsInPage* m_counts = nullptr;
  Counted m_taken;
  uint64_t m_droppedTaken = 0;
};

}  // namespace flowtally::capture
