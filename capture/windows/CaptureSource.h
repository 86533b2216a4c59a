#pragma once

#include <memory>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The program's capture on Windows: the raw socket in receive-all mode where
// the program may open one (as an administrator), else the octet counters of
// the interface that holds the watched address.
std::unique_ptr<DatagramSource> MakeCaptureSource();

}  // namespace flowtally::capture
