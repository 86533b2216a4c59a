#pragma once

#include <filesystem>
#include <memory>

#include "capture/CaptureHelper.h"
#include "capture/DatagramSource.h"

// The plain Linux packet socket, one receive call per datagram: the IPv4
// datagrams of the watched address on the interface that holds it, in both
// directions. The fallback where no ring can be set up. Without the right,
// the socket comes from `helper`.
std::unique_ptr<DatagramSource> MakePacketSocketSource(
    std::filesystem::path helper = FindCaptureHelper());
