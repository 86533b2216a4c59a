#pragma once

#include <optional>
#include <string_view>

namespace flowtally::capture {

// How the meter counts, in the order it tries them. On Linux: the kernel's
// counter, the packet ring, the plain packet socket. On Windows: the raw
// socket in receive-all mode, then the interface's own octet counters.
enum class CaptureBackend { Kernel, Ring, Socket, RawSocket, InterfaceCounters };
#ifdef _WIN32
inline constexpr CaptureBackend kBackendsInOrder[] = {CaptureBackend::RawSocket, CaptureBackend::InterfaceCounters};
#else
inline constexpr CaptureBackend kBackendsInOrder[] = {CaptureBackend::Kernel, CaptureBackend::Ring,
                                                      CaptureBackend::Socket};
#endif

// Its name, as --capture takes it and --verbose says it.
inline const char* BackendName(CaptureBackend backend) {
  switch (backend) {
    case CaptureBackend::Kernel: return "kernel";
    case CaptureBackend::Ring: return "ring";
    case CaptureBackend::Socket: return "socket";
    case CaptureBackend::RawSocket: return "raw";
    case CaptureBackend::InterfaceCounters: return "counters";
  }
  return "?";
}

// The backend of this system named `name` (as BackendName says it); none
// for another text.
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
