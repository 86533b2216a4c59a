#include "app/QtPlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
  const bool connected =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

}  // namespace

QtPlatformChoice ChooseQtPlatform(const SessionDisplays& session) {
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
  return AcceptsConnection(std::string(socketFolder) + "/X" + std::string(number));
}

}  // namespace flowtally
