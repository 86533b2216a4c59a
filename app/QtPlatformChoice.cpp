#include "app/QtPlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace flowtally {

namespace {

// `abstract`: the name in the abstract namespace (a leading NUL), which
// leaves no file behind.
bool AcceptsConnection(const std::string& socketPath, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (offset + socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, socketPath.c_str(), socketPath.size() + 1);
  const socklen_t length =
      abstract ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketPath.size())
               : static_cast<socklen_t>(sizeof address);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(probe);
  return connected;
}

}  // namespace

QtPlatformChoice ChooseQtPlatform(const SessionDisplays& session) {
  const bool x11 = session.qtPlatform == "xcb" || (session.qtPlatform.empty() && session.waylandDisplay.empty());
  if (x11 && !session.xwaylandReachable) {
    return {"", "flowtally: the meter needs a display, and neither DISPLAY nor WAYLAND_DISPLAY names one that answers",
            true};
  }
  if (session.waylandDisplay.empty() || !session.qtPlatform.empty()) return {};
  if (session.xwaylandReachable) return {"xcb", ""};
  return {"wayland",
          "flowtally: no Xwayland, running natively on Wayland: the compositor places the meter "
          "and may show it opaque and not on top"};
}

bool XDisplayReachable(std::string_view display, std::string_view socketFolder) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty()) return false;
  const std::string socketPath = std::string(socketFolder) + "/X" + std::string(number);
  return AcceptsConnection(socketPath, true) || AcceptsConnection(socketPath, false);
}

std::string_view PlatformArgument(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") return argv[i + 1];
  }
  return {};
}

}  // namespace flowtally
