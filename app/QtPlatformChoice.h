#pragma once

#include <string>
#include <string_view>

struct xcb_connection_t;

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

// A connection to the X server on `display` (DISPLAY), made and set up as
// Qt's X11 platform makes its own, on a local or a remote display alike:
// whether the server takes the meter. Kept until Qt has its own: a server
// with no other client resets as its last client goes (or ends, when told
// to), and Qt's connection would meet that.
class XServerConnection {
 public:
  explicit XServerConnection(std::string_view display);
  ~XServerConnection() { Close(); }
  XServerConnection(const XServerConnection&) = delete;
  XServerConnection& operator=(const XServerConnection&) = delete;

  bool Made() const { return m_made; }
  void Close();

 private:
  xcb_connection_t* m_connection = nullptr;
  bool m_made = false;
};

// Whether a compositor takes a connection on the Wayland display `name`
// (WAYLAND_DISPLAY; "wayland-0" when empty): the socket of that path, or of
// that name in `runtimeFolder` (XDG_RUNTIME_DIR), as Wayland clients find it.
bool WaylandDisplayReachable(std::string_view name, std::string_view runtimeFolder);

// The platform that Qt's -platform option (or --platform) names in the
// command line; empty when it names none.
std::string_view PlatformArgument(int argc, const char* const* argv);

}  // namespace flowtally
