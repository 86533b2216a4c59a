#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "capture/CaptureHelper.h"
#include "capture/CaptureOptions.h"
#include "capture/DatagramSource.h"

namespace flowtally::capture {

// A source that, on Open, tries the backends in the order given and keeps the
// first that opens; the rest are never made. A failure for which
// `triesNextAfter` is false, or a stop asked for, ends the tries. When none
// opens, Open returns the last one's error (ECANCELED once stopped).
std::unique_ptr<DatagramSource> MakeFirstOpeningSource(
    std::vector<DatagramSourceFactory> backends,
    std::function<bool(int error)> triesNextAfter = [](int error) { return error != ECANCELED; });

// The program's capture: the kernel's counter, else the packet ring, else
// the plain packet socket (only the one `options` name, if any); each on a
// socket from `helper` when the program has no right to open one, and
// waiting for an address that no interface holds yet.
std::unique_ptr<DatagramSource> MakeCaptureSource(
    std::filesystem::path helper = FindCaptureHelper(), CaptureOptions options = {});

}  // namespace flowtally::capture
