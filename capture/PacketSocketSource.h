#pragma once

#include <filesystem>
#include <memory>

#include "capture/CaptureHelper.h"
#include "capture/CaptureOptions.h"
#include "capture/DatagramSource.h"

namespace flowtally::capture {

// The plain Linux packet socket, a batch of datagrams per receive call: the
// IPv4 datagrams of the watched address on the interface that holds it (and,
// as `options` ask, that interface's IPv6 datagrams), in both directions.
// The fallback where no ring can be set up. Without the right, `helper`
// reads the socket and hands over its counts.
std::unique_ptr<DatagramSource> MakePacketSocketSource(
    std::filesystem::path helper = FindCaptureHelper(), CaptureOptions options = {});

// The same on a socket this process opens itself: EPERM without the right.
std::unique_ptr<DatagramSource> MakeOwnPacketSocketSource(CaptureOptions options = {});

}  // namespace flowtally::capture
