#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "capture/rules/TrafficCounter.h"

namespace flowtally::meter {

// Length of each rate history; every index into a history derives from it.
inline constexpr int g_historyLength = 1000;

// Everything the meter knows about traffic. The capture worker touches only
// the pending counters (adds) and reads m_captureRunning; everything else
// belongs to the user-interface thread.
struct MeterState final : capture::TrafficCounter {
  uint32_t m_localAddress = 0;  // watched IPv4 address, network byte order
  uint8_t m_drawEnabled = 0;
  std::atomic<bool> m_captureRunning{false};
  int32_t m_transparentText = 0;
  std::array<float, g_historyLength> m_uploadHistory{};    // oldest at 0
  std::array<float, g_historyLength> m_downloadHistory{};  // newest at N-1
  // Bytes counted since the last tick. The worker adds with fetch_add and the
  // tick takes with exchange(0), so every byte lands in exactly one sample.
  std::atomic<uint64_t> m_pendingUpload{0};
  std::atomic<uint64_t> m_pendingDownload{0};
  int32_t m_halfHeight = 0;
  float m_downloadScale = 1.0f;  // bits of 1.0 mean "no scale yet"
  float m_uploadScale = 1.0f;
  // Bytes taken by ticks and not yet folded into today's record. Doubles keep
  // whole byte counts exact far beyond what a day can carry.
  double m_unsavedDownload = 0;
  double m_unsavedUpload = 0;
  int32_t m_visibleSamples = 0;  // meter control width - 2; may leave 1..N

  // The worker's sums of one read; the tick takes with exchange(0), so no
  // other order is needed between them.
  void AddCounted(uint64_t upload, uint64_t download) override {
    if (upload != 0) m_pendingUpload.fetch_add(upload, std::memory_order_relaxed);
    if (download != 0) m_pendingDownload.fetch_add(download, std::memory_order_relaxed);
  }
};

}  // namespace flowtally::meter
