#pragma once

#include "util/UniqueFd.h"

namespace flowtally::capture {

// The kernel's counter (capture/linux/WatchedCounter.bpf.c) as loaded: the socket
// filter program and its two maps, laid out as capture/linux/KernelCountingLayout.h
// says: the counters, one slot per CPU, frozen so that no descriptor of
// them can write them (the program alone adds), and the watched addresses.
struct LoadedCounter {
  int error = 0;  // errno of the failed step; the descriptors are invalid then
  util::UniqueFd program;
  util::UniqueFd counters;
  util::UniqueFd watched;
};

// Loads it into the kernel, counting nothing until the watched addresses
// are written. Needs CAP_BPF (loading eBPF is for the privileged unless the
// machine lets everyone); EPERM without it.
LoadedCounter LoadWatchedCounter();

// The counters' slots: one for each CPU the machine can ever have; the
// loader and the reader of the counters agree on it. 0 when unknown.
int CounterSlots();

}  // namespace flowtally::capture
