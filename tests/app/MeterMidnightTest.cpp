#include <QStringList>

#include "res/resource.h"
#include "support/ProcessEventsUntil.h"
#include "MeterFixture.h"

namespace {

// A meter running into the new year on the simulated clock, with a data
// limit so that the tooltip tells the billing month's total.
class MeterMidnight : public MeterFixture {
 protected:
  void SetUp() override {
    clock.now = StartOfDay(2027, 1, 1) - 3;  // 2026-12-31 23:59:57
    std::filesystem::create_directories(DataFolder());
    WriteWholeFile(DataFolder() / "flowtally.ini", "[General]\nmonthlyLimitBytes=1000000\n");
    WriteWholeFile(DataFolder() / "stats.dat", "2026-12-30 5000 0\r\r\n");
    StartMeter();
    StopTheMetersTimer();
  }

  // One tick one second on, with `bytes` of upload counted before it.
  void TickWithUpload(uint16_t bytes) {
    if (bytes != 0) {
      const uint64_t before = meter->Meter().m_pendingUpload.load();
      feed.Push(Ipv4Header("127.0.0.1", "10.9.9.9", static_cast<uint16_t>(bytes - 14)));
      ASSERT_TRUE(ProcessEventsUntil([&] { return meter->Meter().m_pendingUpload.load() == before + bytes; }));
    }
    ++clock.now;
    meter->OnTimer(METER_TIMER_ID);
  }

  const DayTraffic* Day(const std::string& date) const {
    for (const DayTraffic& day : g_dayTable) {
      if (day.date == date) return &day;
    }
    return nullptr;
  }
};

TEST_F(MeterMidnight, WhatWasCountedBeforeMidnightStaysOnTheOldDayMonthAndPeriod) {
  TickWithUpload(1000);  // counted in 23:59:57, taken at :58
  TickWithUpload(200);   // taken at :59
  TickWithUpload(60);    // counted up to midnight, taken by the first tick of the new year
  ASSERT_NE(Day("2026-12-31"), nullptr) << "the first tick of the new date folds the old one";
  EXPECT_EQ(Day("2026-12-31")->uploaded, 1260);
  EXPECT_EQ(Day("2027-01-01"), nullptr) << "nothing of the new year is counted yet";
  const QStringList lines = meter->TrayIcon().toolTip().split('\n');
  EXPECT_TRUE(lines.contains("Today: 0 bytes down, 0 bytes up")) << lines.join('|').toStdString();
  EXPECT_EQ(lines.last(), "This month: 0 bytes of 976.56 Kbytes");

  TickWithUpload(40);  // the new year's first bytes
  meter->OnMenuExit();
  EXPECT_EQ(ReadWholeFile(DataFolder() / "stats.dat"),
            "2026-12-30 5000 0\r\r\n2026-12-31 0 1260\r\r\n2027-01-01 0 40\r\r\n");
}

}  // namespace
