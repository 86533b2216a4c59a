#include "meter/CaptureSetupFailure.h"

namespace flowtally::meter {

std::string CaptureSetupFailureCaption(int error) {
  return "Error [" + std::to_string(error) + "]";
}

}  // namespace flowtally::meter
