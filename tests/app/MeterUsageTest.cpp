#include <QStringList>

#include "res/resource.h"
#include "support/PrivateSessionBus.h"
#include "support/ProcessEventsUntil.h"
#include "support/RecordingNotificationService.h"
#include "MeterFixture.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

// A meter with a data limit of 10000 bytes that warns at half of it, on
// 2024-03-05 (the fixture's clock) with billing months from the 1st, and a
// notification service on a bus of the test's own. The log holds 3000 bytes
// of this month and more of the last.
class MeterUsage : public MeterFixture {
 protected:
  PrivateSessionBus bus;
  RecordingNotificationService service;

  void SetUp() override {
    ASSERT_FALSE(bus.Address().isEmpty()) << bus.Failure().toStdString();
    ASSERT_TRUE(bus.ServeNotifications(service));
    std::filesystem::create_directories(DataFolder());
    WriteWholeFile(DataFolder() / "flowtally.ini", "[General]\nmonthlyLimitBytes=10000\nwarnPercent=50\n");
    WriteWholeFile(DataFolder() / "stats.dat", "2024-02-29 99999 0\r\r\n2024-03-01 2000 1000\r\r\n");
    notificationBus = bus.Connect("meter");
    StartMeter();
  }

  // One tick with `bytes` of upload counted in it; the tooltip's lines.
  QStringList TickWithUpload(uint16_t bytes) {
    const uint64_t before = meter->Meter().m_pendingUpload.load();
    feed.Push(Ipv4Header("127.0.0.1", "10.9.9.9", static_cast<uint16_t>(bytes - 14)));
    EXPECT_TRUE(ProcessEventsUntil([&] { return meter->Meter().m_pendingUpload.load() == before + bytes; }));
    meter->OnTimer(METER_TIMER_ID);
    return meter->TrayIcon().toolTip().split('\n');
  }
};

TEST_F(MeterUsage, TheTooltipTellsThisMonthAgainstTheLimit) {
  const QStringList lines = TickWithUpload(1000);
  EXPECT_EQ(lines.first(), "Flowtally");
  EXPECT_EQ(lines.last(), "This month: 3.91 Kbytes of 9.77 Kbytes");
  EXPECT_TRUE(lines.contains("Today: 0 bytes down, 1000 bytes up")) << lines.join('|').toStdString();
}

TEST_F(MeterUsage, OneNotificationAtTheShareAndOneAtTheLimit) {
  TickWithUpload(1000);  // 4000
  ProcessEventsFor(300);
  EXPECT_TRUE(service.received.empty());
  TickWithUpload(1000);  // 5000: half of the limit
  ASSERT_TRUE(ProcessEventsUntil([&] { return service.received.size() == 1; }));
  EXPECT_EQ(service.received[0].summary, "Data limit almost reached");
  EXPECT_EQ(service.received[0].body,
            "This month's traffic has passed 50 % of its limit: 4.88 Kbytes of 9.77 Kbytes since 2024-03-01.");
  for (int tick = 0; tick < 4; ++tick) TickWithUpload(1000);  // 9000, across a fold
  TickWithUpload(1000);                                        // 10000
  ASSERT_TRUE(ProcessEventsUntil([&] { return service.received.size() == 2; }));
  EXPECT_EQ(service.received[1].summary, "Data limit reached");
  TickWithUpload(1000);
  ProcessEventsFor(300);
  EXPECT_EQ(service.received.size(), 2u);
  EXPECT_EQ(meter->TrayIcon().toolTip().split('\n').last(), "This month: 10.74 Kbytes of 9.77 Kbytes");
}

}  // namespace
