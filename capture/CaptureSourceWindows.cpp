#include "capture/FirstOpeningSource.h"
#include "capture/InterfaceCountingSource.h"
#include "capture/RawSocketSource.h"

namespace flowtally::capture {

std::unique_ptr<DatagramSource> MakeCaptureSource() {
  return MakeFirstOpeningSource({MakeRawSocketSource, MakeInterfaceCountingSource});
}

}  // namespace flowtally::capture
