#pragma once

#include <memory>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The plain Linux packet socket, a batch of datagrams per receive call: the
// IPv4 datagrams of the watched address on the interface that holds it (and,
// as `options` ask, that interface's IPv6 datagrams), in both directions.
// The fallback where no ring can be set up. On a socket this process opens
// itself: EPERM without the right (flowtally-capture then reads the socket
// and hands over its counts).
std::unique_ptr<DatagramSource> MakeOwnPacketSocketSource(CaptureOptions options = {});

}  // namespace flowtally::capture
