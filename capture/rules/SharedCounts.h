#pragma once

#include <cstdint>
#include <string>

namespace flowtally::capture {

// Counts that another party adds to where the meter can read them (the
// kernel's counter, flowtally-capture reading for the meter, or on Windows
// the interface's own octet counters), taken at each tick.
class SharedCounts {
 public:
  struct Counted {
    uint64_t download = 0;
    uint64_t upload = 0;
  };

  virtual ~SharedCounts() = default;
  // The bytes counted since the last call (the first: since counting began).
  // One thread at a time.
  virtual Counted TakeNew() = 0;
  // A line saying what the counts hold beyond the watched address's own
  // datagrams; empty when they hold those alone. Any thread.
  virtual std::string Scope() const { return {}; }
};

}  // namespace flowtally::capture
