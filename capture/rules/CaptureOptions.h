#pragma once

#include <optional>
#include <string_view>

namespace flowtally::capture {

// How the meter counts, in the order it tries them: the kernel's counter,
// the packet ring, the plain packet socket.
enum class CaptureBackend { Kernel, Ring, Socket };
inline constexpr CaptureBackend kBackendsInOrder[] = {CaptureBackend::Kernel, CaptureBackend::Ring,
                                                      CaptureBackend::Socket};

// Its name, as --capture takes it and --verbose says it.
inline const char* BackendName(CaptureBackend backend) {
  switch (backend) {
    case CaptureBackend::Kernel: return "kernel";
    case CaptureBackend::Ring: return "ring";
    case CaptureBackend::Socket: return "socket";
  }
  return "?";
}

// The backend named `name` (as BackendName says it); none for another text.
inline std::optional<CaptureBackend> BackendNamed(std::string_view name) {
  for (const CaptureBackend backend : kBackendsInOrder) {
    if (name == BackendName(backend)) return backend;
  }
  return std::nullopt;
}

// What the meter counts beyond the IPv4 datagrams of the watched address,
// and how.
struct CaptureOptions {
  // The IPv6 datagrams of the watched address's interface too.
  bool countIpv6 = false;
  // That backend only; none: the first of them that can be set up.
  std::optional<CaptureBackend> backend = std::nullopt;
};

}  // namespace flowtally::capture
