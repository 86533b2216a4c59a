#include <cerrno>

#include "capture/AddressAwaitingSource.h"
#include "capture/FirstOpeningSource.h"
#include "capture/KernelCountingSource.h"
#include "capture/PacketRingSource.h"
#include "capture/PacketSocketSource.h"

namespace flowtally::capture {

std::unique_ptr<DatagramSource> MakeCaptureSource(std::filesystem::path helper,
                                                  CaptureOptions options) {
  std::vector<DatagramSourceFactory> backends;
  for (const CaptureBackend backend :
       {CaptureBackend::Kernel, CaptureBackend::Ring, CaptureBackend::Socket}) {
    if (options.backend && *options.backend != backend) continue;
    backends.push_back([backend, helper, options]() -> std::unique_ptr<DatagramSource> {
      switch (backend) {
        case CaptureBackend::Kernel: return MakeKernelCountingSource(helper, options);
        case CaptureBackend::Ring: return MakePacketRingSource({}, helper, options);
        case CaptureBackend::Socket: return MakePacketSocketSource(helper, options);
      }
      return nullptr;
    });
  }
  // A helper that did not answer for one backend would not for the next.
  return MakeAddressAwaitingSource(MakeFirstOpeningSource(
      std::move(backends), [](int error) { return error != ECANCELED && error != ETIMEDOUT; }));
}

}  // namespace flowtally::capture
