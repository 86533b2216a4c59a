#pragma once

#include <filesystem>
#include <memory>

#include "capture/CaptureHelper.h"
#include "capture/CaptureOptions.h"
#include "capture/DatagramSource.h"

namespace flowtally::capture {

// Counting in the kernel: the packet socket of the interface that holds the
// watched address carries the kernel's counter (capture/WatchedCounter.bpf.c)
// in place of a filter, so no datagram is ever queued or copied and none can
// be dropped; its counters are read at each tick (Counters). The counter
// compares the interface's IPv6 addresses, which this source writes into it
// whenever they change (as `options` ask). Needs CAP_NET_RAW and CAP_BPF;
// without them, `helper` loads the counter, keeps the socket and writes the
// addresses, and hands over the counters alone, read-only.
std::unique_ptr<DatagramSource> MakeKernelCountingSource(
    std::filesystem::path helper = FindCaptureHelper(), CaptureOptions options = {});

// The same on a socket this process opens itself: EPERM without the rights.
// Its counters (Counters) can be handed on: the map is frozen.
std::unique_ptr<DatagramSource> MakeOwnKernelCountingSource(CaptureOptions options = {});

}  // namespace flowtally::capture
