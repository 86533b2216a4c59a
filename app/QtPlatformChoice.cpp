#include "app/QtPlatformChoice.h"

#include <filesystem>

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
  return std::filesystem::exists(std::filesystem::path(socketFolder) / ("X" + std::string(number)));
}
