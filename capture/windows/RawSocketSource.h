#pragma once

#include <memory>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// Windows' capture: a raw IPv4 socket bound to the watched address in
// receive-all mode (SIO_RCVALL), which needs administrator's rights. It
// receives every IPv4 datagram of that address's interface, in both
// directions; the classification keeps those of the watched address.
// Descriptor() is an event set while datagrams wait. Open returns the
// Windows Sockets error of what failed; SIO_RCVALL refused as not supported
// (WSAEOPNOTSUPP) is no failure: it counts what the raw socket delivers.
std::unique_ptr<DatagramSource> MakeRawSocketSource();

}  // namespace flowtally::capture
