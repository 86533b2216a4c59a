#pragma once

#include <memory>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// Counting in the kernel: the packet socket of the interface that holds the
// watched address carries the kernel's counter (capture/linux/WatchedCounter.bpf.c)
// in place of a filter, so no datagram is ever queued or copied and none can
// be dropped; its counters are read at each tick (Counters). The counter
// compares the interface's IPv6 addresses, which this source writes into it
// whenever they change (as `options` ask). On a socket this process opens
// itself: EPERM without CAP_NET_RAW and CAP_BPF (flowtally-capture then
// loads the counter, keeps the socket and writes the addresses, and hands
// over the counters alone, read-only). Its counters (Counters) can be handed
// on: the map is frozen.
std::unique_ptr<DatagramSource> MakeOwnKernelCountingSource(CaptureOptions options = {});

}  // namespace flowtally::capture
