#pragma once

#include "capture/UniqueFd.h"

namespace flowtally::capture {

// The descriptor on which flowtally-capture finds its end of the socket pair
// the meter made: the first after standard input, output and error, so that
// those stay what they are (standard error carries the helper's messages to
// the meter's) and no descriptor number has to be passed on the command line.
inline constexpr int kHandOverDescriptor = 3;

// Sends `descriptor` over the Unix socket `channel` (SCM_RIGHTS); 0 or errno.
int SendDescriptor(int channel, int descriptor);

struct ReceivedDescriptor {
  int error = 0;  // errno; EPROTO when the peer ended without sending one
  UniqueFd descriptor;  // close-on-exec
};

// Waits for the one descriptor the peer sends over `channel`.
ReceivedDescriptor ReceiveDescriptor(int channel);

}  // namespace flowtally::capture
