#include "capture/windows/CaptureSource.h"

#include "capture/sources/FirstOpeningSource.h"
#include "capture/windows/InterfaceCountingSource.h"
#include "capture/windows/RawSocketSource.h"

namespace flowtally::capture {

std::unique_ptr<DatagramSource> MakeCaptureSource(std::optional<CaptureBackend> backend) {
  if (backend == CaptureBackend::RawSocket) return MakeRawSocketSource();
  if (backend == CaptureBackend::InterfaceCounters) return MakeInterfaceCountingSource();
  return MakeFirstOpeningSource({MakeRawSocketSource, MakeInterfaceCountingSource});
}

}  // namespace flowtally::capture
