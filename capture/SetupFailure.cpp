#include "capture/SetupFailure.h"

namespace flowtally::capture {

std::string CaptureSetupFailureCaption(int error) {
  return "Error [" + std::to_string(error) + "]";
}

}  // namespace flowtally::capture
