#pragma once

#include <memory>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"
#include "capture/sources/PacketRingSource.h"

namespace flowtally::capture {

// `backend` on a socket this process opens itself (the ring of `geometry`),
// as `options` ask: EPERM without the right; none for a way of Windows'.
std::unique_ptr<DatagramSource> MakeOwnBackendSource(CaptureBackend backend, CaptureOptions options,
                                                     RingGeometry geometry = {});

}  // namespace flowtally::capture
