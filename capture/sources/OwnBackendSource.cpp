#include "capture/sources/OwnBackendSource.h"

#include "capture/sources/KernelCountingSource.h"
#include "capture/sources/PacketSocketSource.h"

namespace flowtally::capture {

std::unique_ptr<DatagramSource> MakeOwnBackendSource(CaptureBackend backend, CaptureOptions options,
                                                     RingGeometry geometry) {
  switch (backend) {
    case CaptureBackend::Kernel: return MakeOwnKernelCountingSource(options);
    case CaptureBackend::Ring: return MakeOwnPacketRingSource(geometry, options);
    case CaptureBackend::Socket: return MakeOwnPacketSocketSource(options);
    // Windows' own ways are no sockets of this system.
    case CaptureBackend::RawSocket:
    case CaptureBackend::InterfaceCounters: break;
  }
  return nullptr;
}

}  // namespace flowtally::capture
