#include "capture/helper/CaptureSource.h"

#include <cerrno>
#include <vector>

#include "capture/sources/AddressAwaitingSource.h"
#include "capture/sources/FirstOpeningSource.h"
#include "capture/sources/OwnBackendSource.h"

namespace flowtally::capture {

std::unique_ptr<DatagramSource> MakeBackendSource(CaptureBackend backend, std::filesystem::path helper,
                                                  CaptureOptions options, RingGeometry geometry) {
  return MakeFirstOpeningSource(
      {[backend, options, geometry] { return MakeOwnBackendSource(backend, options, geometry); },
       [helper = std::move(helper), backend, options] { return MakeHelperCountingSource(helper, backend, options); }},
      [](int error) { return error == EPERM; });
}

std::unique_ptr<DatagramSource> MakeCaptureSource(std::filesystem::path helper, CaptureOptions options) {
  std::vector<DatagramSourceFactory> backends;
  for (const CaptureBackend backend : kBackendsInOrder) {
    if (options.backend && *options.backend != backend) continue;
    backends.push_back([backend, helper, options] { return MakeBackendSource(backend, helper, options); });
  }
  // A helper that did not answer for one backend would not for the next.
  return MakeAddressAwaitingSource(MakeFirstOpeningSource(
      std::move(backends), [](int error) { return error != ECANCELED && error != ETIMEDOUT; }));
}

}  // namespace flowtally::capture
