#pragma once

#include <memory>
#include <optional>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The program's capture on Windows: the raw socket in receive-all mode where
// the program may open one (as an administrator), else the octet counters of
// the interface that holds the watched address; only `backend` when one is
// named (--capture).
std::unique_ptr<DatagramSource> MakeCaptureSource(std::optional<CaptureBackend> backend = std::nullopt);

}  // namespace flowtally::capture
