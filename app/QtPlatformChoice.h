#pragma once

#include <string>
#include <string_view>

namespace flowtally {

// What the session offers the meter's windows.
struct SessionDisplays {
  std::string_view waylandDisplay;  // WAYLAND_DISPLAY, empty when unset
  std::string_view qtPlatform;      // -platform, else QT_QPA_PLATFORM; empty when neither
  bool xwaylandReachable = false;   // an X server (Xwayland) answers on DISPLAY
  bool waylandReachable = false;    // a compositor takes a connection on the Wayland display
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
// platform the user chose is kept. Where the platform Qt would load finds
// no display answering (X11 or Wayland, chosen or not), there is no display:
// Qt would abort.
QtPlatformChoice ChooseQtPlatform(const SessionDisplays& session);

// Whether an X server takes the meter on `display` (DISPLAY): the
// connection and its set-up that Qt's X11 platform makes, on a local or a
// remote display alike.
bool XDisplayReachable(std::string_view display);

// Whether a compositor takes a connection on the Wayland display `name`
// (WAYLAND_DISPLAY; "wayland-0" when empty): the socket of that path, or of
// that name in `runtimeFolder` (XDG_RUNTIME_DIR), as Wayland clients find it.
bool WaylandDisplayReachable(std::string_view name, std::string_view runtimeFolder);

// The platform that Qt's -platform option (or --platform) names in the
// command line; empty when it names none.
std::string_view PlatformArgument(int argc, const char* const* argv);

}  // namespace flowtally
