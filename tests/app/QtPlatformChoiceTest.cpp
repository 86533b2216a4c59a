#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/QtPlatformChoice.h"
#include "support/TempDir.h"

using namespace flowtally;

namespace {

struct ChoiceCase {
  const char* what;
  SessionDisplays session;
  const char* platform;
  bool notice;
  bool noDisplay = false;
};

// Rows: WAYLAND_DISPLAY, the platform chosen, whether X and Wayland answer.
TEST(QtPlatformChoice, WaylandPrefersXwaylandAndKeepsTheUsersChoice) {
  const ChoiceCase cases[] = {
      {"X11 session", {"", "", true}, "", false},
      {"no display at all", {"", "", false}, "", true, true},
      {"xcb chosen, no X server", {"", "xcb", false}, "", true, true},
      {"xcb chosen on Wayland, no Xwayland", {"wayland-0", "xcb", false, true}, "", true, true},
      {"offscreen chosen, no display", {"", "offscreen", false}, "", false},
      {"Wayland with Xwayland", {"wayland-0", "", true, true}, "xcb", false},
      {"Wayland without Xwayland", {"wayland-0", "", false, true}, "wayland", true},
      {"Wayland, the user chose wayland", {"wayland-0", "wayland", true, true}, "", false},
      {"Wayland, the user chose offscreen", {"wayland-1", "offscreen", false}, "", false},
      {"X11, the user chose xcb", {"", "xcb", true}, "", false},
      {"X11, the user chose xcb with an option", {"", "xcb:nograb", true}, "", false},
      // WAYLAND_DISPLAY naming no compositor.
      {"a dead Wayland display, no X server", {"wayland-9", "", false, false}, "", true, true},
      {"a dead Wayland display, an X server", {"wayland-9", "", true, false}, "xcb", false},
      {"wayland chosen, no compositor", {"wayland-9", "wayland", true, false}, "", true, true},
      {"wayland-egl chosen, no compositor", {"", "wayland-egl", true, false}, "", true, true},
      {"wayland chosen without WAYLAND_DISPLAY, wayland-0 answers", {"", "wayland", false, true}, "", false},
      {"a list to try in turn is Qt's", {"", "wayland;xcb", false, false}, "", false},
  };
  for (const ChoiceCase& c : cases) {
    const QtPlatformChoice choice = ChooseQtPlatform(c.session);
    EXPECT_EQ(choice.platform, c.platform) << c.what;
    EXPECT_EQ(!choice.notice.empty(), c.notice) << c.what;
    EXPECT_EQ(choice.noDisplay, c.noDisplay) << c.what;
  }
}

TEST(QtPlatformChoice, NoDisplaySaysSoInOneLine) {
  EXPECT_EQ(ChooseQtPlatform({"", "", false}).notice,
            "flowtally: the meter needs a display, and neither DISPLAY nor WAYLAND_DISPLAY names one that answers");
}

TEST(QtPlatformChoice, ThePlatformOptionIsTheUsersChoice) {
  const char* const named[] = {"flowtally", "--verbose", "-platform", "offscreen"};
  const char* const doubled[] = {"flowtally", "--platform", "xcb"};
  const char* const unnamed[] = {"flowtally", "-platform"};
  EXPECT_EQ(PlatformArgument(4, named), "offscreen");
  EXPECT_EQ(PlatformArgument(3, doubled), "xcb");
  EXPECT_EQ(PlatformArgument(2, unnamed), "");
}

TEST(QtPlatformChoice, NativeWaylandSaysOnceWhatCannotWork) {
  const std::string notice = ChooseQtPlatform({"wayland-0", "", false, true}).notice;
  EXPECT_EQ(notice,
            "flowtally: no Xwayland, running natively on Wayland: the compositor places the meter "
            "and may show it opaque and not on top");
  EXPECT_EQ(notice.find('\n'), std::string::npos);
}

// A listening socket where a compositor would have its own.
struct ListeningSocket {
  explicit ListeningSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 4), 0);
  }
  ~ListeningSocket() { close(fd); }
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
};

TEST(QtPlatformChoice, AWaylandDisplayAnswersWhenItsSocketTakesAConnection) {
  TempDir runtime;
  const ListeningSocket compositor(runtime.path() / "wayland-3");
  const ListeningSocket defaultCompositor(runtime.path() / "wayland-0");
  WriteWholeFile(runtime.path() / "wayland-4", "");  // left behind by a compositor long gone
  const std::string folder = runtime.path().string();
  EXPECT_TRUE(WaylandDisplayReachable("wayland-3", folder));
  EXPECT_TRUE(WaylandDisplayReachable((runtime.path() / "wayland-3").string(), "/nonexistent"));
  EXPECT_TRUE(WaylandDisplayReachable("", folder)) << "wayland-0 when WAYLAND_DISPLAY is empty";
  EXPECT_FALSE(WaylandDisplayReachable("wayland-4", folder));
  EXPECT_FALSE(WaylandDisplayReachable("wayland-5", folder));
  EXPECT_FALSE(WaylandDisplayReachable("wayland-3", "")) << "no runtime folder to find it in";
  EXPECT_FALSE(WaylandDisplayReachable(std::string(200, 'w'), folder));
}

// Qt's X11 platform would abort on each: no server answers there.
TEST(QtPlatformChoice, AnXDisplayWithoutAServerIsNotReachable) {
  for (const char* display : {"", ":", "garbage", ":9999", ":9999.0", "unix:9999", "127.0.0.1:57", "localhost:57"}) {
    EXPECT_FALSE(XServerConnection(display).Made()) << display;
  }
}

}  // namespace
