#pragma once

#include <filesystem>
#include <memory>

#include "capture/helper/CaptureHelper.h"
#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"
#include "capture/sources/PacketRingSource.h"

namespace flowtally::capture {

// `backend` on a socket this process opens (the ring of `geometry`), else,
// without the right to (EPERM), read by `helper` (a ring of the default
// geometry), which hands over its counts.
std::unique_ptr<DatagramSource> MakeBackendSource(CaptureBackend backend,
                                                  std::filesystem::path helper = FindCaptureHelper(),
                                                  CaptureOptions options = {}, RingGeometry geometry = {});

// The program's capture: the kernel's counter, else the packet ring, else
// the plain packet socket (only the one `options` name, if any); each on a
// socket from `helper` when the program has no right to open one, and
// waiting for an address that no interface holds yet.
std::unique_ptr<DatagramSource> MakeCaptureSource(std::filesystem::path helper = FindCaptureHelper(),
                                                  CaptureOptions options = {});

}  // namespace flowtally::capture
