#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "capture/CaptureOptions.h"
#include "capture/DatagramSource.h"
#ifndef _WIN32
#include "capture/CaptureHelper.h"
#endif

namespace flowtally::capture {

// A source that, on Open, tries the backends in the order given and keeps the
// first that opens; the rest are never made. A failure for which
// `triesNextAfter` is false, or a stop asked for, ends the tries. When none
// opens, Open returns the last one's error (ECANCELED once stopped).
std::unique_ptr<DatagramSource> MakeFirstOpeningSource(
    std::vector<DatagramSourceFactory> backends,
    std::function<bool(int error)> triesNextAfter = [](int error) { return error != ECANCELED; });

#ifdef _WIN32
// The program's capture on Windows: the raw socket in receive-all mode where
// the program may open one (as an administrator), else the octet counters of
// the interface that holds the watched address.
std::unique_ptr<DatagramSource> MakeCaptureSource();
#else
// The program's capture: the kernel's counter, else the packet ring, else
// the plain packet socket (only the one `options` name, if any); each on a
// socket from `helper` when the program has no right to open one, and
// waiting for an address that no interface holds yet.
std::unique_ptr<DatagramSource> MakeCaptureSource(
    std::filesystem::path helper = FindCaptureHelper(), CaptureOptions options = {});
#endif

}  // namespace flowtally::capture
