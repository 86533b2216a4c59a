#include <cerrno>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "meter/TrayToolTip.h"

using namespace flowtally::meter;

namespace {

// The set-up's error when no interface holds the watched address, as each
// system's sources give it.
#ifdef _WIN32
constexpr int kNoInterface = 1168;  // ERROR_NOT_FOUND
#else
constexpr int kNoInterface = EADDRNOTAVAIL;
#endif
constexpr const char* kNoInterfaceLine = "Not counting: no interface holds the watched address";

TEST(TrayToolTip, NamesTheDroppedDatagramsOnASecondLineOnceThereAreAny) {
  EXPECT_EQ(TrayToolTip(0, 0), "Flowtally");
  EXPECT_EQ(TrayToolTip(1, 0), "Flowtally\n1 datagram dropped");
  EXPECT_EQ(TrayToolTip(12, 0), "Flowtally\n12 datagrams dropped");
  EXPECT_EQ(TrayToolTip(18446744073709551615u, 0),
            "Flowtally\n18446744073709551615 datagrams dropped");
}

#ifndef _WIN32
// Rows: the set-up's errno, the second line.
TEST(TrayToolTip, SaysOnTheSecondLineThatNothingIsCountedAndWhy) {
  const std::pair<int, const char*> cases[] = {
      {EPERM, "Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel's counter)"},
      {ENOENT, "Not counting: flowtally-capture is not installed"},
      {EACCES, "Not counting: flowtally-capture cannot be run"},
      {ETIMEDOUT, "Not counting: flowtally-capture does not answer"},
      {EPROTO, "Not counting: flowtally-capture ended without counting"},
      {EADDRNOTAVAIL, "Not counting: no interface holds the watched address"},
      {EIO, "Not counting: Input/output error"},
      {ENETDOWN, "Not counting: Network is down"},
  };
  for (const auto& [error, line] : cases) {
    EXPECT_EQ(TrayToolTip(0, error), std::string("Flowtally\n") + line) << "errno " << error;
  }
  EXPECT_EQ(TrayToolTip(3, ENODEV), "Flowtally\nNot counting: No such device\n3 datagrams dropped");
}

// IPv6 uncounted while IPv4 counts takes the not-counting line; while
// nothing counts, that line says so alone.
TEST(TrayToolTip, SaysOnTheSecondLineThatIpv6IsNotCountedWhenItsAddressesCannotBeFollowed) {
  TrafficSummary traffic;
  const std::string ipv6Line =
      "Not counting IPv6: the interface's IPv6 addresses cannot be followed (Too many open files)";
  EXPECT_EQ(TrayToolTip(0, 0, std::nullopt, {}, EMFILE), "Flowtally\n" + ipv6Line);
  EXPECT_EQ(TrayToolTip(2, 0, traffic, "Counting all traffic of eth0", EMFILE),
            "Flowtally\n" + ipv6Line + "\nCounting all traffic of eth0\n" + TrafficLines(traffic) +
                "\n2 datagrams dropped");
  EXPECT_EQ(TrayToolTip(0, EPERM, std::nullopt, {}, EMFILE).find("IPv6"), std::string::npos);
}
#else
TEST(TrayToolTip, SaysOnTheSecondLineThatNothingIsCountedAndWhyInWindowsWords) {
  EXPECT_EQ(TrayToolTip(0, kNoInterface), std::string("Flowtally\n") + kNoInterfaceLine);
  // Any other error in the system's own text, which is never a bare number.
  const std::string accessDenied = TrayToolTip(0, 5);  // ERROR_ACCESS_DENIED
  EXPECT_EQ(accessDenied.rfind("Flowtally\nNot counting: ", 0), 0u) << accessDenied;
  EXPECT_EQ(accessDenied.find("5"), std::string::npos) << accessDenied;
}
#endif

TEST(TrayToolTip, TheTrafficLinesInTheirPlaces) {
  TrafficSummary traffic;
  traffic.downloadRate = 128;
  traffic.todayDownloaded = 2048;
  traffic.todayUploaded = 1;
  const std::string lines = "Download: 1.00 Kb/s\nUpload: 0 b/s\nToday: 2.00 Kbytes down, 1 bytes up";
  EXPECT_EQ(TrayToolTip(0, 0, traffic), "Flowtally\n" + lines);
  EXPECT_EQ(TrayToolTip(2, kNoInterface, traffic),
            "Flowtally\n" + std::string(kNoInterfaceLine) + "\n" + lines + "\n2 datagrams dropped");
  // A source counting more than the watched address says so before the rates.
  EXPECT_EQ(TrayToolTip(0, 0, traffic, "Counting all traffic of Ethernet"),
            "Flowtally\nCounting all traffic of Ethernet\n" + lines);
  traffic.limitBytes = 1048576;
  traffic.periodTotal = 524288;
  EXPECT_EQ(TrayToolTip(2, 0, traffic),
            "Flowtally\n" + lines + "\n2 datagrams dropped\nThis month: 512.00 Kbytes of 1.00 Mbytes");
}

}  // namespace
