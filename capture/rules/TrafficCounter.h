#pragma once

#include <cstdint>

namespace flowtally::capture {

// What a reading counts into: the meter's pending counters, which the worker
// adds to from its own thread once per read and the meter takes at its tick,
// or the counts flowtally-capture publishes for the meter.
class TrafficCounter {
 public:
  virtual void AddCounted(uint64_t upload, uint64_t download) = 0;

 protected:
  ~TrafficCounter() = default;
};

}  // namespace flowtally::capture
