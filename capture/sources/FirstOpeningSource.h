#pragma once

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// A source that, on Open, tries the backends in the order given and keeps the
// first that opens; the rest are never made. A failure for which
// `triesNextAfter` is false, or a stop asked for, ends the tries. When none
// opens, Open returns the last one's error (ECANCELED once stopped).
std::unique_ptr<DatagramSource> MakeFirstOpeningSource(
    std::vector<DatagramSourceFactory> backends,
    std::function<bool(int error)> triesNextAfter = [](int error) { return error != ECANCELED; });

}  // namespace flowtally::capture
