#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "dialogs/ChartView.h"
#include "support/PixelRows.h"
#include "support/ProcessEventsUntil.h"

using namespace flowtally;
using namespace flowtally::store;

namespace {

const QRgb kDownloadBar = qRgb(60, 145, 80);
const QRgb kUploadBar = qRgb(220, 44, 55);
constexpr double kGiB = 1073741824.0;

// The pointer moving over the chart, as the window system reports it.
void PointAt(QWidget* chart, QPoint point) {
  QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(chart->mapToGlobal(point)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
}

SharedRows Shared(AccountRows rows) { return std::make_shared<const AccountRows>(std::move(rows)); }

// The chart as the Statistics dialog shows it, 398 x 311 dialog units.
struct ShownChart {
  ChartView view;
  explicit ShownChart(const AccountRows& rows, UnitBase base = UnitBase::Binary) {
    view.resize(597, 505);
    view.SetRows(Shared(rows), base);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.ScrollArea()->horizontalScrollBar();
    EXPECT_TRUE(ProcessEventsUntil([&] { return bar->value() == bar->maximum(); }));
  }
  TrafficChart& Chart() const { return *view.Chart(); }
  QImage Picture() const { return Chart().grab().toImage(); }
};

// The rows of the bar in column `x` in `colour`.
int BarPixels(const QImage& image, int x, QRgb colour) { return static_cast<int>(RowsIn(image, x, colour).size()); }

int BarCentre(const TrafficChart& chart, int row) {
  return chart.Geometry().BarLeft(row) + chart.Geometry().BarWidth(row) / 2;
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
  EXPECT_EQ(ChartBarPixels(1e300, 5, 26), 26);
}

// Download and upload on one scale: a 1.02 GiB upload bar is 1.02 / 4.38 as
// high as a 4.38 GiB download bar, and a bar of a mark's value ends on the
// row where the axis shows that mark.
TEST(TrafficChartTest, OneScaleForBothDirections) {
  ShownChart shown({{"2024-03-01", 4.38 * kGiB, 1.02 * kGiB, {}}, {"2024-03-02", 2 * kGiB, 4 * kGiB, {}}});
  const TrafficChart& chart = shown.Chart();
  const QImage image = shown.Picture();
  const int room = chart.Geometry().room;
  ASSERT_GT(room, 100);
  const int down = BarPixels(image, BarCentre(chart, 0), kDownloadBar);
  const int up = BarPixels(image, BarCentre(chart, 0), kUploadBar);
  EXPECT_NEAR(up, down * 1.02 / 4.38, 1.0);
  EXPECT_NEAR(BarPixels(image, BarCentre(chart, 1), kUploadBar), down * 4 / 4.38, 1.0);
  EXPECT_NEAR(down, room * 4.38 * kGiB / chart.Scale().top, 1.0);
  EXPECT_GE(chart.Scale().top, 4.38 * kGiB);

  // The 2 GiB download bar ends on the row of the "2 Gbytes" mark above the
  // line ("0" stands on the line itself).
  const std::set<int> rows = RowsIn(image, BarCentre(chart, 1), kDownloadBar);
  ASSERT_FALSE(rows.empty());
  const std::vector<ChartAxis::Label> labels = shown.view.Axis()->Labels();
  ASSERT_EQ(labels[0].text, "0");
  const int offset = labels[0].y - chart.Geometry().y0;
  int marks = 0;
  for (const ChartAxis::Label& label : labels) {
    if (label.text != "2 Gbytes" || label.y > labels[0].y) continue;
    EXPECT_EQ(label.y - offset, *rows.begin());
    ++marks;
  }
  EXPECT_EQ(marks, 1);
}

// Whether `rects` lie apart, none touching another.
bool Apart(const std::vector<QRect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (rects[i].intersects(rects[j])) return false;
    }
  }
  return true;
}

// Pixels of `rect` in `image` other than `background`: a label drawn there.
int Inked(const QImage& image, const QRect& rect, QColor background) {
  int inked = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.rect().contains(x, y) && image.pixelColor(x, y) != background) ++inked;
    }
  }
  return inked;
}

// Day `day` from 2024-01-01 on, in months of 30 days.
std::string DateOf(int day) { return FormatDate({2024 + day / 360, 1 + day / 30 % 12, 1 + day % 30}); }

AccountRows Days(int count) {
  AccountRows days;
  for (int day = 0; day < count; ++day) days.push_back({DateOf(day), (day + 1) * 1e6, (day % 7) * 1e5, {}});
  return days;
}

// The axes as a user reads them, with few rows, a month's and more than a
// year's: labels drawn, none on another, the newest row named; the bars fill
// the width while they fit and scroll once they do not.
TEST(TrafficChartTest, AxisLabelsAtThreeThirtyOneAndFourHundredRows) {
  for (const int count : {3, 31, 400}) {
    SCOPED_TRACE(count);
    ShownChart shown(Days(count));
    const TrafficChart& chart = shown.Chart();
    const QWidget* viewport = shown.view.ScrollArea()->viewport();
    const QImage view = shown.view.grab().toImage();

    const std::vector<ChartDateLabel>& dates = chart.DateLabels();
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(dates.front().row, count - 1) << "the newest row is named";
    EXPECT_EQ(dates.front().text, QString::fromStdString(DateOf(count - 1)));
    std::vector<QRect> dateRects;
    int shownDates = 0;
    for (const ChartDateLabel& label : dates) {
      dateRects.push_back(label.rect);
      EXPECT_GE(label.rect.left(), 0);
      EXPECT_LE(label.rect.right(), chart.width() - 1);
      const QRect inView(chart.mapTo(&shown.view, label.rect.topLeft()), label.rect.size());
      if (!QRect(viewport->mapTo(&shown.view, QPoint()), viewport->size()).contains(inView)) continue;
      ++shownDates;
      EXPECT_GT(Inked(view, inView, chart.palette().color(QPalette::Base)), 5) << label.text.toStdString();
    }
    EXPECT_TRUE(Apart(dateRects));
    EXPECT_GE(shownDates, count == 3 ? 3 : 2);

    const std::vector<ChartAxis::Label> values = shown.view.Axis()->Labels();
    ASSERT_GE(values.size(), 5u) << "0 and at least two marks either way";
    std::vector<QRect> valueRects;
    for (const ChartAxis::Label& label : values) {
      valueRects.push_back(label.rect);
      EXPECT_TRUE(shown.view.Axis()->rect().contains(label.rect)) << label.text.toStdString();
      const QRect inView(shown.view.Axis()->mapTo(&shown.view, label.rect.topLeft()), label.rect.size());
      EXPECT_GT(Inked(view, inView, shown.view.Axis()->palette().color(QPalette::Window)), 5)
          << label.text.toStdString();
    }
    EXPECT_TRUE(Apart(valueRects));
    EXPECT_EQ(values[0].text, "0");

    const QImage bars = shown.Picture();
    if (count * kChartSlotWidth <= viewport->width()) {
      EXPECT_EQ(chart.width(), viewport->width()) << "no scrolling";
      // Each row's share of the width, its bar in the middle of it.
      const double share = static_cast<double>(chart.width()) / count;
      for (const int row : {0, count - 1}) {
        EXPECT_GT(BarPixels(bars, static_cast<int>((row + 0.5) * share), kDownloadBar), 0) << row;
      }
    } else {
      EXPECT_EQ(chart.width(), count * kChartSlotWidth);
      EXPECT_EQ(shown.view.ScrollArea()->horizontalScrollBar()->maximum(), chart.width() - viewport->width());
    }
  }
}

TEST(TrafficChartTest, TheValueAxisIsInTheChosenUnits) {
  ShownChart shown({{"2024-03-01", 4.38e9, 1e9, {}}}, UnitBase::Decimal);
  std::set<std::string> texts;
  for (const ChartAxis::Label& label : shown.view.Axis()->Labels()) texts.insert(label.text.toStdString());
  EXPECT_TRUE(texts.count("1 GB") && texts.count("5 GB")) << ::testing::PrintToString(texts);
}

// A dark theme: the chart's background, lines and labels take the palette's
// colours, and the bars stay readable.
TEST(TrafficChartTest, FollowsADarkPalette) {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  ChartView view;
  view.setPalette(dark);
  view.resize(597, 505);
  view.SetRows(Shared(Days(5)));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  TrafficChart& chart = *view.Chart();
  const QImage image = chart.grab().toImage();
  EXPECT_EQ(image.pixelColor(chart.Geometry().SlotLeft(1) + 1, 2), QColor(30, 30, 30));
  EXPECT_EQ(image.pixelColor(BarCentre(chart, 2), chart.Geometry().y0), QColor(230, 230, 230));
  const QRect label = chart.DateLabels().front().rect;
  int light = 0;
  for (int y = label.top(); y <= label.bottom(); ++y) {
    for (int x = label.left(); x <= label.right(); ++x) light += image.pixelColor(x, y).lightness() > 160;
  }
  EXPECT_GT(light, 5) << "light labels on the dark background";
}

TEST(TrafficChartTest, TheViewShowsTheValuesUnderThePointerAndOpensAtTheNewest) {
  DayTable days;
  for (int day = 1; day <= 100; ++day) {
    days.push_back({"day " + std::to_string(day), day * 1048576.0, day * 1024.0});
  }
  ChartView view;
  view.resize(300, 120);
  view.SetRows(Shared(DayRows(days)));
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
  view.SetRows(Shared(DayRows(days)));
  EXPECT_TRUE(ProcessEventsUntil([&] { return bar->value() == bar->maximum() && bar->maximum() > 0; }));
  EXPECT_EQ(view.Readout()->text(), "");

  // The readout in the chosen units.
  view.SetRows(Shared(DayRows(days)), UnitBase::Decimal);
  PointAt(chart, chart->mapFrom(view.ScrollArea()->viewport(), QPoint(view.ScrollArea()->viewport()->width() - 5, 30)));
  EXPECT_EQ(view.Readout()->text(), "day 101: downloaded 1 bytes, uploaded 1 bytes");
}

TEST(TrafficChartTest, TheSlotUnderThePointerStandsOut) {
  ShownChart shown(Days(4));
  TrafficChart& chart = shown.Chart();
  const QColor background = chart.palette().color(QPalette::Base);
  const int x = chart.Geometry().SlotLeft(2) + 1;
  EXPECT_EQ(shown.Picture().pixelColor(x, 2), background);
  PointAt(&chart, QPoint(x, 2));
  const QImage hovered = shown.Picture();
  EXPECT_NE(hovered.pixelColor(x, 2), background);
  EXPECT_EQ(hovered.pixelColor(chart.Geometry().SlotLeft(1) + 1, 2), background);
  EXPECT_EQ(shown.view.Readout()->text().toStdString().substr(0, 11), FormatDate({2024, 1, 3}) + ":");
}

}  // namespace
