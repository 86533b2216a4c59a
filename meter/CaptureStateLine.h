#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "capture/rules/CaptureOptions.h"

namespace flowtally::meter {

// The capture's state in the last second, as --verbose says it each tick:
// the watched address and the backend that counts (when one does), the
// bytes of the sample just taken in each direction and the datagrams the
// kernel dropped so far, and that IPv6 is not counted and why when its
// addresses cannot be followed (`ipv6Unfollowed`, its errno); or, while the
// capture could not be set up, that nothing is counted and why
// (`setupError`, its errno).
std::string CaptureStateLine(uint32_t localAddress, uint64_t downloaded, uint64_t uploaded, uint64_t dropped,
                             int setupError, std::optional<capture::CaptureBackend> backend = std::nullopt,
                             int ipv6Unfollowed = 0);

}  // namespace flowtally::meter
