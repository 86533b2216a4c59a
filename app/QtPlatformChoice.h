#pragma once

#include <string>
#include <string_view>

namespace flowtally {

// What the session offers the meter's windows.
struct SessionDisplays {
  std::string_view waylandDisplay;  // WAYLAND_DISPLAY, empty when unset
  std::string_view qtPlatform;      // -platform, else QT_QPA_PLATFORM; empty when neither
  bool xwaylandReachable = false;   // an X server (Xwayland) answers on DISPLAY
};

// The Qt platform the meter runs on, and why.
struct QtPlatformChoice {
  std::string platform;  // for QT_QPA_PLATFORM; empty: leave Qt's own choice
  std::string notice;    // one line for standard error; empty: nothing to say
  // No display the meter could open its window on: it says `notice` and ends.
  bool noDisplay = false;
};

// On a Wayland session the meter prefers Xwayland: there the window manager
// honours its corner placement, stay-on-top and translucency, and the tray
// works. Without Xwayland it runs natively and says what cannot work. A
// platform the user chose is kept. With no Wayland display and no X server
// answering on DISPLAY (X11 chosen, or nothing chosen), there is no display.
QtPlatformChoice ChooseQtPlatform(const SessionDisplays& session);

// Whether an X server answers on DISPLAY: a local display (":N", ":N.S",
// "unix:N") when its socket under /tmp/.X11-unix, or the abstract socket of
// that name that X clients try first, takes a connection (a stale socket file
// does not); a display on another host is taken as reachable.
bool XDisplayReachable(std::string_view display, std::string_view socketFolder = "/tmp/.X11-unix");

// The platform that Qt's -platform option (or --platform) names in the
// command line; empty when it names none.
std::string_view PlatformArgument(int argc, const char* const* argv);

}  // namespace flowtally
