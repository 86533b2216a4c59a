#include "capture/SetupFailure.h"

std::string CaptureSetupFailureCaption(int error) {
  return "Error [" + std::to_string(error) + "]";
}
