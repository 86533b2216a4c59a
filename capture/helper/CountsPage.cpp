#include "capture/helper/CountsPage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace flowtally::capture {

namespace {

size_t PageBytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// No future mapping for writing, no write, no change of size, no new seal.
constexpr int kSeals = F_SEAL_FUTURE_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

}  // namespace

WrittenCountsPage::~WrittenCountsPage() {
  if (m_counts != nullptr) munmap(m_counts, PageBytes());
}

int WrittenCountsPage::Create() {
  m_memory = util::UniqueFd(memfd_create("flowtally-counts", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!m_memory.Valid()) return errno;
  if (ftruncate(m_memory.Get(), static_cast<off_t>(PageBytes())) != 0) return errno;
  void* const mapped = mmap(nullptr, PageBytes(), PROT_READ | PROT_WRITE, MAP_SHARED, m_memory.Get(), 0);
  if (mapped == MAP_FAILED) return errno;
  m_counts = new (mapped) CountsInPage;
  return fcntl(m_memory.Get(), F_ADD_SEALS, kSeals) == 0 ? 0 : errno;
}

ReadCountsPage::~ReadCountsPage() {
  if (m_counts != nullptr) munmap(const_cast<CountsInPage*>(m_counts), PageBytes());
}

int ReadCountsPage::Map(int memory) {
  // Only a page that its maker can no longer grow, shrink or unseal: a
  // shorter file would fault the meter when read.
  struct stat file {};
  if (fstat(memory, &file) != 0) return errno;
  const int seals = fcntl(memory, F_GET_SEALS);
  if (static_cast<size_t>(file.st_size) < PageBytes() || seals < 0 || (seals & kSeals) != kSeals) {
    return EPROTO;
  }
  void* const mapped = mmap(nullptr, PageBytes(), PROT_READ, MAP_SHARED, memory, 0);
  if (mapped == MAP_FAILED) return errno;
  m_counts = static_cast<const CountsInPage*>(mapped);
  return 0;
}

SharedCounts::Counted ReadCountsPage::TakeNew() {
  const Counted total{m_counts->download.load(std::memory_order_relaxed),
                      m_counts->upload.load(std::memory_order_relaxed)};
  const Counted counted{total.download - m_taken.download, total.upload - m_taken.upload};
  m_taken = total;
  return counted;
}

uint64_t ReadCountsPage::TakeDrops() {
  const uint64_t total = m_counts->dropped.load(std::memory_order_relaxed);
  const uint64_t dropped = total - m_droppedTaken;
  m_droppedTaken = total;
  return dropped;
}

bool ReadCountsPage::InterfaceMoved() const {
  return m_counts->interfaceMoved.load(std::memory_order_relaxed) != 0;
}

int ReadCountsPage::Ipv6Unfollowed() const {
  return m_counts != nullptr ? m_counts->ipv6Unfollowed.load(std::memory_order_relaxed) : 0;
}

}  // namespace flowtally::capture
