#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

#include "dialogs/ChartView.h"
#include "support/PixelRows.h"
#include "support/ProcessEventsUntil.h"

using namespace flowtally;
using namespace flowtally::store;

namespace {

const QRgb kBackground = qRgb(245, 245, 245);
const QRgb kHovered = qRgb(225, 225, 225);
const QRgb kCentreLine = qRgb(105, 105, 105);
const QRgb kDownloadBar = qRgb(60, 145, 80);
const QRgb kUploadBar = qRgb(220, 44, 55);

std::set<int> ColumnsIn(const QImage& image, int y, QRgb colour) {
  std::set<int> columns;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixel(x, y) == colour) columns.insert(x);
  }
  return columns;
}

// The pointer moving over the chart, as the window system reports it.
void PointAt(QWidget* chart, QPoint point) {
  QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(chart->mapToGlobal(point)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
}

// Four rows in a 60 px high chart: y0 = 30, room for 26 rows above the
// centre line and 25 below it. Scales: 100 bytes each way.
const DayTable kRows = {
    {"2024-03-01", 100, 50},  // full download, half upload: 12.5 rounds to 13
    {"2024-03-02", 50, 100},  // 13 up, full 25 down
    {"2024-03-03", 0, 0},     // no bars
    {"2024-03-04", 1, 1},     // a tiny count still shows one row
};

TEST(TrafficChartTest, BarHeightsInPixels) {
  // 50 px wide: 10 px to spare on the left, the four slots at 10..49.
  const QImage image = DrawTrafficChart(kRows, QSize(50, 60), -1);
  struct Bar {
    int slotX;
    std::set<int> download;
    std::set<int> upload;
  };
  const Bar bars[] = {
      {10, Rows(4, 29), Rows(31, 43)},
      {20, Rows(17, 29), Rows(31, 55)},
      {30, {}, {}},
      {40, {29}, {31}},
  };
  for (const Bar& bar : bars) {
    SCOPED_TRACE(bar.slotX);
    for (int x = bar.slotX + 1; x <= bar.slotX + 8; ++x) {
      EXPECT_EQ(RowsIn(image, x, kDownloadBar), bar.download) << x;
      EXPECT_EQ(RowsIn(image, x, kUploadBar), bar.upload) << x;
      EXPECT_EQ(image.pixel(x, 30), kCentreLine);
    }
    // The gap columns on both sides of a slot.
    for (int x : {bar.slotX, bar.slotX + 9}) {
      EXPECT_EQ(RowsIn(image, x, kBackground), [] {
        std::set<int> all = Rows(0, 59);
        all.erase(30);
        return all;
      }()) << x;
    }
  }
  EXPECT_EQ(ColumnsIn(image, 30, kCentreLine), [] {
    std::set<int> all;
    for (int x = 0; x < 50; ++x) all.insert(x);
    return all;
  }());
  for (int x = 0; x < 10; ++x) EXPECT_EQ(RowsIn(image, x, kBackground).size(), 59u);
}

TEST(TrafficChartTest, BarPixelRule) {
  EXPECT_EQ(ChartBarPixels(0, 100, 26), 0);
  EXPECT_EQ(ChartBarPixels(100, 100, 26), 26);
  EXPECT_EQ(ChartBarPixels(50, 100, 25), 13);
  EXPECT_EQ(ChartBarPixels(49.9, 100, 25), 12);
  EXPECT_EQ(ChartBarPixels(1e-9, 100, 26), 1);
  EXPECT_EQ(ChartBarPixels(-5, 100, 26), 0);
  EXPECT_EQ(ChartBarPixels(5, 0, 26), 0);
  EXPECT_EQ(ChartBarPixels(5, 5, 0), 0);
}

TEST(TrafficChartTest, TheHoveredSlotStandsOut) {
  const QImage image = DrawTrafficChart(kRows, QSize(40, 60), 2);
  EXPECT_EQ(image.pixel(20, 5), kHovered);
  EXPECT_EQ(image.pixel(29, 50), kHovered);
  EXPECT_EQ(image.pixel(25, 30), kCentreLine);
  EXPECT_EQ(image.pixel(19, 5), kBackground);
  EXPECT_EQ(image.pixel(30, 5), kBackground);
}

TEST(TrafficChartTest, TheViewShowsTheValuesUnderThePointerAndOpensAtTheNewest) {
  DayTable days;
  for (int day = 1; day <= 100; ++day) {
    days.push_back({"day " + std::to_string(day), day * 1048576.0, day * 1024.0});
  }
  ChartView view;
  view.resize(300, 120);
  view.SetRows(days);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QScrollBar* bar = view.ScrollArea()->horizontalScrollBar();
  ASSERT_TRUE(ProcessEventsUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
  EXPECT_EQ(bar->maximum(), 100 * kChartSlotWidth - view.ScrollArea()->viewport()->width());

  // The newest slot is the last one on the right of the viewport.
  TrafficChart* chart = view.Chart();
  const QPoint newest = chart->mapFrom(view.ScrollArea()->viewport(),
                                       QPoint(view.ScrollArea()->viewport()->width() - 5, 30));
  PointAt(chart, newest);
  EXPECT_EQ(view.Readout()->text(), "day 100: downloaded 100.00 Mbytes, uploaded 100.00 Kbytes");
  PointAt(chart, newest - QPoint(kChartSlotWidth, 0));
  EXPECT_EQ(view.Readout()->text(), "day 99: downloaded 99.00 Mbytes, uploaded 99.00 Kbytes");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(chart, &leave);
  EXPECT_EQ(view.Readout()->text(), "");

  // New rows scroll to the newest again.
  bar->setValue(0);
  days.push_back({"day 101", 1, 1});
  view.SetRows(days);
  EXPECT_TRUE(ProcessEventsUntil([&] { return bar->value() == bar->maximum() && bar->maximum() > 0; }));
  EXPECT_EQ(view.Readout()->text(), "");
}

}  // namespace
