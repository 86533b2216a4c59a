#pragma once

#include <string>

#include "util/UserText.h"

namespace flowtally::meter {

inline constexpr const char* kCaptureSetupFailureText =
    FLOWTALLY_TEXT("CaptureSetupFailure",
                   "Can't setup network interface. Run the program under Administrator's rights or "
                   "try another interface. (Right click -> Options... -> Network interface)");

// "Error [%d]" with the errno of the failed set-up.
std::string CaptureSetupFailureCaption(int error);

}  // namespace flowtally::meter
