#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "capture/CaptureHelper.h"
#include "capture/CaptureOptions.h"
#include "capture/DatagramSource.h"

namespace flowtally::capture {

// A source that, on Open, tries the backends in the order given and keeps the
// first that opens; the rest are never made. When none opens, Open returns
// the last one's error.
std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends);

// The program's capture: the kernel's counter, else the packet ring, else
// the plain packet socket (only the one `options` name, if any); each on a
// socket from `helper` when the program has no right to open one, and
// waiting for an address that no interface holds yet.
std::unique_ptr<DatagramSource> MakeCaptureSource(
    std::filesystem::path helper = FindCaptureHelper(), CaptureOptions options = {});

}  // namespace flowtally::capture
