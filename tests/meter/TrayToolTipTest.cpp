#include <cerrno>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "meter/TrayToolTip.h"

using namespace flowtally::meter;

namespace {

TEST(TrayToolTip, NamesTheDroppedDatagramsOnASecondLineOnceThereAreAny) {
  EXPECT_EQ(TrayToolTip(0, 0), "Flowtally");
  EXPECT_EQ(TrayToolTip(1, 0), "Flowtally\n1 datagram dropped");
  EXPECT_EQ(TrayToolTip(12, 0), "Flowtally\n12 datagrams dropped");
  EXPECT_EQ(TrayToolTip(18446744073709551615u, 0),
            "Flowtally\n18446744073709551615 datagrams dropped");
}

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
#ifndef _WIN32
      // Windows' C run-time has no text of its own for the network's errno values.
      {ENETDOWN, "Not counting: Network is down"},
#endif
  };
  for (const auto& [error, line] : cases) {
    EXPECT_EQ(TrayToolTip(0, error), std::string("Flowtally\n") + line) << "errno " << error;
  }
  EXPECT_EQ(TrayToolTip(3, ENODEV), "Flowtally\nNot counting: No such device\n3 datagrams dropped");
}

TEST(TrayToolTip, TheTrafficLinesInTheirPlaces) {
  TrafficSummary traffic;
  traffic.downloadRate = 128;
  traffic.todayDownloaded = 2048;
  traffic.todayUploaded = 1;
  const std::string lines = "Download: 1.00 Kb/s\nUpload: 0 b/s\nToday: 2.00 Kbytes down, 1 bytes up";
  EXPECT_EQ(TrayToolTip(0, 0, traffic), "Flowtally\n" + lines);
  EXPECT_EQ(TrayToolTip(2, EPERM, traffic),
            "Flowtally\nNot counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the "
            "kernel's counter)\n" + lines +
                "\n2 datagrams dropped");
  traffic.limitBytes = 1048576;
  traffic.periodTotal = 524288;
  EXPECT_EQ(TrayToolTip(2, 0, traffic),
            "Flowtally\n" + lines + "\n2 datagrams dropped\nThis month: 512.00 Kbytes of 1.00 Mbytes");
}

}  // namespace
