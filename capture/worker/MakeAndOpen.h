#pragma once

#include <cstdint>
#include <memory>

#include "capture/rules/DatagramSource.h"
#include "capture/worker/StopSignal.h"

namespace flowtally::capture {

// Makes a source with `makeSource`, stoppable through `stop`, and opens it on
// `localAddress`; 0, or the errno (on Windows the Windows error) of what
// failed. A factory that throws (no memory, no helper to be found) fails the
// set-up like a source that cannot open, with a line saying what it threw,
// rather than ending the program before its save.
int MakeAndOpen(const DatagramSourceFactory& makeSource, const StopSignal& stop, uint32_t localAddress,
                std::unique_ptr<DatagramSource>& source);

}  // namespace flowtally::capture
