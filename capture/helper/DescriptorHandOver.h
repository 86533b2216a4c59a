#pragma once

#include <span>
#include <vector>

#include "util/UniqueFd.h"

namespace flowtally::capture {

// The descriptor on which flowtally-capture finds its end of the socket pair
// the meter made: the first after standard input, output and error, so that
// those stay what they are (standard error carries the helper's messages to
// the meter's, below) and no descriptor number has to be passed on the
// command line.
inline constexpr int kHandOverDescriptor = 3;

// The meter's own standard error, for flowtally-capture's messages once it
// counts. Until then its standard error is a pipe that the meter reads, so
// that a failure that every helper started anew says is said once.
inline constexpr int kMetersErrorDescriptor = 4;

// The most descriptors one hand-over carries: flowtally-capture's page of
// counts and, with the kernel's counter, its counters.
inline constexpr size_t kMostHandedOver = 2;

// Sends `descriptors` (1 to kMostHandedOver) over the Unix socket `channel`
// in one message (SCM_RIGHTS); 0 or errno.
int SendDescriptors(int channel, std::span<const int> descriptors);

struct ReceivedDescriptors {
  int error = 0;  // errno; EPROTO when the peer ended without sending any
  std::vector<util::UniqueFd> descriptors;  // in the order sent, close-on-exec
};

// Waits for the one message of descriptors the peer sends over `channel`.
ReceivedDescriptors ReceiveDescriptors(int channel);

}  // namespace flowtally::capture
