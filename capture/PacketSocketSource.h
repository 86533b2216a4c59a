#pragma once

#include <memory>

#include "capture/DatagramSource.h"

// The Linux packet socket: every IPv4 datagram of the interface that holds the
// watched address, in both directions (needs CAP_NET_RAW).
std::unique_ptr<DatagramSource> MakePacketSocketSource();
