#pragma once

#include <cstdint>

namespace flowtally::capture {

// What the capture worker counts into: the meter's pending counters. The
// worker adds from its own thread, once per read and direction, and the
// meter takes the sums at its tick.
class TrafficCounter {
 public:
  virtual void AddCounted(uint64_t upload, uint64_t download) = 0;

 protected:
  ~TrafficCounter() = default;
};

}  // namespace flowtally::capture
