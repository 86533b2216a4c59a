#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The user-space filter of a raw IPv4 socket in receive-all mode, which
// hands over every datagram of its interface whole: hands what one receive
// gave to `sink` when it is an IPv4 datagram with at least a minimal header
// (its real length the bytes received), and drops anything else. Which
// counter it goes to, if any, the classification decides.
void HandOverReceived(const uint8_t* bytes, size_t received, DatagramSink& sink);

}  // namespace flowtally::capture
