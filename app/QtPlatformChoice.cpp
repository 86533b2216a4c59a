#include "app/QtPlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <string>

namespace flowtally {

namespace {

bool AcceptsConnection(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

// The platform's name without its options ("wayland:..."); a list of
// platforms to try in turn ("wayland;xcb") is Qt's to try.
std::string_view PlatformName(std::string_view platform) { return platform.substr(0, platform.find(':')); }

QtPlatformChoice NoDisplay() {
  return {"", "flowtally: the meter needs a display, and neither DISPLAY nor WAYLAND_DISPLAY names one that answers",
          true};
}

}  // namespace

QtPlatformChoice ChooseQtPlatform(const SessionDisplays& session) {
  const std::string_view chosen = PlatformName(session.qtPlatform);
  if (chosen == "xcb" || (chosen.empty() && session.waylandDisplay.empty())) {
    return session.xwaylandReachable ? QtPlatformChoice{} : NoDisplay();
  }
  if (chosen == "wayland" || chosen == "wayland-egl") {
    return session.waylandReachable ? QtPlatformChoice{} : NoDisplay();
  }
  if (!chosen.empty()) return {};
  if (session.xwaylandReachable) return {"xcb", ""};
  if (!session.waylandReachable) return NoDisplay();
  return {"wayland",
          "flowtally: no Xwayland, running natively on Wayland: the compositor places the meter "
          "and may show it opaque and not on top"};
}

XServerConnection::XServerConnection(std::string_view display) {
  // No DISPLAY: no X server to ask.
  if (display.empty()) return;
  m_connection = xcb_connect(std::string(display).c_str(), nullptr);
  m_made = xcb_connection_has_error(m_connection) == 0;
}

void XServerConnection::Close() {
  // Also one that failed: xcb made it all the same.
  if (m_connection != nullptr) xcb_disconnect(m_connection);
  m_connection = nullptr;
}

bool WaylandDisplayReachable(std::string_view name, std::string_view runtimeFolder) {
  const std::string display = name.empty() ? "wayland-0" : std::string(name);
  if (display.front() == '/') return AcceptsConnection(display);
  return !runtimeFolder.empty() && AcceptsConnection(std::string(runtimeFolder) + "/" + display);
}

std::string_view PlatformArgument(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") return argv[i + 1];
  }
  return {};
}

}  // namespace flowtally
