#include "meter/CaptureSetupFailure.h"

namespace flowtally::meter {

std::string CaptureSetupFailureCaption(int error) {
  return util::Fill(util::UserText("CaptureSetupFailure", "Error [%1]"), {std::to_string(error)});
}

}  // namespace flowtally::meter
