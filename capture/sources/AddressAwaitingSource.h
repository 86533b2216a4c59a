#pragma once

#include <memory>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// For a watched address that no interface holds yet (a tunnel not up yet)
// where the socket comes from flowtally-capture, which opens only on the
// interface that holds the address: when `real` cannot open for that reason
// (EADDRNOTAVAIL), this opens all the same, counts nothing, and reports the
// interface moved as soon as one holds the address, so that the worker opens
// anew there within about a second. A meter with the right to open the
// socket itself reads every interface meanwhile instead, and follows alike.
std::unique_ptr<DatagramSource> MakeAddressAwaitingSource(std::unique_ptr<DatagramSource> real);

}  // namespace flowtally::capture
