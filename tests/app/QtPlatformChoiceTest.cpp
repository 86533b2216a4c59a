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

TEST(QtPlatformChoice, WaylandPrefersXwaylandAndKeepsTheUsersChoice) {
  const ChoiceCase cases[] = {
      {"X11 session", {"", "", true}, "", false},
      {"no display at all", {"", "", false}, "", true, true},
      {"xcb chosen, no X server", {"", "xcb", false}, "", true, true},
      {"xcb chosen on Wayland, no Xwayland", {"wayland-0", "xcb", false}, "", true, true},
      {"offscreen chosen, no display", {"", "offscreen", false}, "", false},
      {"Wayland with Xwayland", {"wayland-0", "", true}, "xcb", false},
      {"Wayland without Xwayland", {"wayland-0", "", false}, "wayland", true},
      {"Wayland, the user chose wayland", {"wayland-0", "wayland", true}, "", false},
      {"Wayland, the user chose offscreen", {"wayland-1", "offscreen", false}, "", false},
      {"X11, the user chose xcb", {"", "xcb", true}, "", false},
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
  const std::string notice = ChooseQtPlatform({"wayland-0", "", false}).notice;
  EXPECT_EQ(notice,
            "flowtally: no Xwayland, running natively on Wayland: the compositor places the meter "
            "and may show it opaque and not on top");
  EXPECT_EQ(notice.find('\n'), std::string::npos);
}

// A listening socket where an X server would have its own.
struct ListeningSocket {
  explicit ListeningSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 4), 0);
  }
  // In the abstract namespace: `name` with a leading NUL.
  explicit ListeningSocket(const std::string& name, bool /*abstract*/) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.c_str(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(fd, 4), 0);
  }
  ~ListeningSocket() { close(fd); }
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
};

TEST(QtPlatformChoice, XDisplayIsReachableWhenItsSocketTakesAConnection) {
  TempDir sockets;
  const ListeningSocket server(sockets.path() / "X7");
  WriteWholeFile(sockets.path() / "X9", "");  // left behind by a server long gone
  const std::string folder = sockets.path().string();
  EXPECT_TRUE(XDisplayReachable(":7", folder));
  EXPECT_TRUE(XDisplayReachable(":7.0", folder));
  EXPECT_TRUE(XDisplayReachable("unix:7", folder));
  EXPECT_FALSE(XDisplayReachable(":8", folder));
  EXPECT_FALSE(XDisplayReachable(":9", folder));
  EXPECT_FALSE(XDisplayReachable("", folder));
  EXPECT_FALSE(XDisplayReachable(":", folder));
  EXPECT_FALSE(XDisplayReachable("garbage", folder));
  // A display on another host is not ours to probe.
  EXPECT_TRUE(XDisplayReachable("otherhost:0", folder));
}

TEST(QtPlatformChoice, AnXServerOnTheAbstractSocketAloneIsReachable) {
  TempDir sockets;  // holds no socket file at all
  const std::string folder = sockets.path().string();
  const ListeningSocket server(folder + "/X5", true);
  EXPECT_TRUE(XDisplayReachable(":5", folder));
  EXPECT_FALSE(XDisplayReachable(":6", folder));
}

}  // namespace
