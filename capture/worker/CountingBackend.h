#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/rules/DatagramSource.h"
#include "capture/rules/SharedCounts.h"
#include "capture/rules/TrafficCounter.h"

namespace flowtally::capture {

// What the rest of the meter sees of the source that counts now: its
// backend, and where the kernel or flowtally-capture counts, those counts. The worker tells it each
// source it reads; the tick takes the kernel's counts from another thread.
class CountingBackend {
 public:
  // `source` counts from now on (null: none). The one before must have been
  // taken from for the last time (TakeCountedInKernel).
  void Follow(const DatagramSource* source) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_backend = source != nullptr ? source->Backend() : std::nullopt;
    m_counters = source != nullptr ? source->Counters() : nullptr;
  }

  // What the kernel's counter or flowtally-capture counted since the last
  // call, into the pending counters; nothing for a source that hands
  // datagrams over.
  void TakeCountedInKernel(TrafficCounter& counter) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_counters == nullptr) return;
    const SharedCounts::Counted counted = m_counters->TakeNew();
    if (counted.upload != 0 || counted.download != 0) counter.AddCounted(counted.upload, counted.download);
  }

  // What the counts taken at each tick hold beyond the watched address's
  // (SharedCounts::Scope); empty while datagrams are handed over.
  std::string Scope() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters != nullptr ? m_counters->Scope() : std::string();
  }

  std::optional<CaptureBackend> Backend() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_backend;
  }

 private:
  mutable std::mutex m_mutex;
  std::optional<CaptureBackend> m_backend;
  std::shared_ptr<SharedCounts> m_counters;
};

}  // namespace flowtally::capture
