#include <csignal>

#include <QTest>

#include "app/MeterApp.h"
#include "platform/ProcessSignals.h"
#include "res/resource.h"
#include "support/ProcessEventsUntil.h"
#include "tests/app/MeterFixture.h"

namespace {

// The meter watches 127.0.0.1 (no host name, no interfaces); each tick the
// worker counts one upload datagram of `bytes` (total length + 14).
class MeterLogging : public MeterFixture {
 protected:
  void SetUp() override { StartMeter(); }

  void CountUpload(uint16_t bytes) {
    const uint64_t before = meter->Meter().m_pendingUpload.load();
    feed->Push(Ipv4Header("127.0.0.1", "10.9.9.9", static_cast<uint16_t>(bytes - 14)));
    EXPECT_TRUE(ProcessEventsUntil([&] { return meter->Meter().m_pendingUpload.load() == before + bytes; }));
  }
  void Ticks(int count, uint16_t bytesEach) {
    for (int i = 0; i < count; ++i) {
      if (bytesEach) CountUpload(bytesEach);
      meter->OnTimer(METER_TIMER_ID);
    }
  }
  std::string Log() const { return ReadWholeFile(DataFolder() / "stats.dat"); }
};

TEST_F(MeterLogging, TenthTickWritesTodaysLineEvenWithoutTraffic) {
  Ticks(9, 0);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "stats.dat"));
  Ticks(1, 0);
  EXPECT_EQ(Log(), "2024-03-05 0 0\r\r\n");
}

TEST_F(MeterLogging, ExitNineTicksAfterAFoldSavesThoseTicksAndWhatIsPending) {
  Ticks(10, 1000);
  EXPECT_EQ(Log(), "2024-03-05 0 10000\r\r\n");
  Ticks(9, 2000);
  CountUpload(500);  // counted, not yet taken by a tick
  meter->OnMenuExit();
  EXPECT_EQ(Log(), "2024-03-05 0 28500\r\r\n");
}

TEST_F(MeterLogging, SigtermSavesLikeExit) {
  ProcessSignals processSignals;
  ConnectProcessSignals(processSignals, *meter);
  Ticks(10, 1000);
  Ticks(9, 2000);
  raise(SIGTERM);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Log() == std::string("2024-03-05 0 28000\r\r\n"); }));
}

TEST_F(MeterLogging, TrayToolTipShowsTheDroppedDatagramsOnALineOfTheirOwn) {
  Ticks(1, 1000);
  EXPECT_EQ(meter->TrayIcon().toolTip(),
            "Flowtally\nDownload: 0 b/s\nUpload: 7.81 Kb/s\nToday: 0 bytes down, 1000 bytes up");
  // The drops line comes last: no data limit is set.
  const auto lastLineAfterTick = [&] {
    meter->OnTimer(METER_TIMER_ID);
    return meter->TrayIcon().toolTip().split('\n').last();
  };
  // The worker asks for drops after each read, so a datagram brings them in.
  feed->drops = 12;
  CountUpload(1000);
  QTRY_COMPARE(lastLineAfterTick(), QString("12 datagrams dropped"));
  feed->drops = 5;
  CountUpload(1000);
  QTRY_COMPARE(lastLineAfterTick(), QString("17 datagrams dropped"));
}

}  // namespace
