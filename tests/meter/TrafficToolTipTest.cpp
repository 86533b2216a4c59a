#include <gtest/gtest.h>

#include "meter/TrafficToolTip.h"

using namespace flowtally::meter;

namespace {

TEST(TrafficToolTipTest, RatesAndTodaysTotals) {
  TrafficSummary traffic;
  EXPECT_EQ(TrafficLines(traffic), "Download: 0 b/s\nUpload: 0 b/s\nToday: 0 bytes down, 0 bytes up");
  traffic.downloadRate = 144;     // 1152 bits: 1.125 Kb/s rounds up
  traffic.uploadRate = 131072;    // 1 Mb/s exactly
  traffic.todayDownloaded = 734003200;
  traffic.todayUploaded = 1023;
  EXPECT_EQ(TrafficLines(traffic),
            "Download: 1.13 Kb/s\nUpload: 1.00 Mb/s\nToday: 700.00 Mbytes down, 1023 bytes up");
}

TEST(TrafficToolTipTest, InTheChosenUnits) {
  TrafficSummary traffic;
  traffic.units = {flowtally::store::RateUnit::Bytes, flowtally::store::UnitBase::Decimal};
  traffic.downloadRate = 1500;
  traffic.uploadRate = 999;
  traffic.todayDownloaded = 734003200;
  traffic.todayUploaded = 1000;
  traffic.periodTotal = 9.5e9;
  traffic.limitBytes = 10000000000u;
  EXPECT_EQ(TrafficLines(traffic), "Download: 1.50 kB/s\nUpload: 999 B/s\nToday: 734.00 MB down, 1.00 kB up");
  EXPECT_EQ(PeriodLine(traffic), "This month: 9.50 GB of 10.00 GB");
}

TEST(TrafficToolTipTest, ThePeriodLineOnlyWithALimit) {
  TrafficSummary traffic;
  traffic.periodTotal = 9.5 * 1073741824.0;
  EXPECT_EQ(PeriodLine(traffic), "");
  traffic.limitBytes = 10737418240u;
  EXPECT_EQ(PeriodLine(traffic), "This month: 9.50 Gbytes of 10.00 Gbytes");
}

}  // namespace
