#pragma once

#include <memory>

#include "capture/DatagramSource.h"

// The plain Linux packet socket, one receive call per datagram: the IPv4
// datagrams of the watched address on the interface that holds it, in both
// directions (needs CAP_NET_RAW). The fallback where no ring can be set up.
std::unique_ptr<DatagramSource> MakePacketSocketSource();
