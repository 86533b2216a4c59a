#pragma once

#include <cstdint>

namespace flowtally::capture {

// Counters that a source keeps in place of handing datagrams over, read at
// each tick: the kernel's counter on Linux, the interface's octet counters
// on Windows.
class TickCounters {
 public:
  struct Counted {
    uint64_t download = 0;
    uint64_t upload = 0;
  };

  virtual ~TickCounters() = default;

  // The bytes counted since the last call (the first: since they were set up).
  // One thread at a time.
  virtual Counted TakeNew() = 0;
};

}  // namespace flowtally::capture
