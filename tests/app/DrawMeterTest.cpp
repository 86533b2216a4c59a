#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/DrawMeter.h"
#include "meter/Sampling.h"
#include "support/PixelRows.h"

using namespace flowtally;
using namespace flowtally::meter;

namespace {

constexpr int N = g_historyLength;
const QRgb kBackground = qRgb(245, 245, 245);
const QRgb kCentreLine = qRgb(105, 105, 105);
const QRgb kDownloadBar = qRgb(60, 145, 80);
const QRgb kUploadBar = qRgb(220, 44, 55);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kUntouched = qRgb(255, 0, 255);

// Text ink: near-black and grey, unlike any bar or the centre line.
bool IsInk(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

// A meter as start-up leaves it, drawn onto a QImage pre-filled with magenta.
struct DrawMeterTest : ::testing::Test {
  MeterState state;
  QSize size;

  void SetUp() override { UseControl(251, 94); }

  void UseControl(int width, int height) {
    ClearMeterState(state);
    state.m_drawEnabled = 1;
    state.m_downloadScale = state.m_uploadScale = 1.0f;
    size = QSize(width, height);
    SetMeterGeometry(state, width, height);
  }

  // Every visible sample of both directions at its scale: full bars.
  void FillWithFullBars() {
    state.m_downloadHistory.fill(1000.0f);
    state.m_uploadHistory.fill(1000.0f);
    state.m_downloadScale = state.m_uploadScale = 1000.0f;
  }

  QImage Draw(flowtally::store::Units units = {}) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kUntouched);
    DrawMeter(state, image, size, units);
    return image;
  }

  // The text cells as the user sees them: top-left corner and rate text.
  std::vector<QRect> TextBoxes(const std::vector<QString>& texts) const {
    const QFontMetrics metrics(RateFont());
    const int tops[] = {3, 17, size.height() - 30, size.height() - 16};
    std::vector<QRect> boxes;
    for (size_t i = 0; i < texts.size(); ++i) {
      boxes.emplace_back(3, tops[i], metrics.horizontalAdvance(texts[i]), metrics.height());
    }
    return boxes;
  }
};

int CountPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  }
  return count;
}

bool InsideAny(const std::vector<QRect>& boxes, QPoint point) {
  for (const QRect& box : boxes) {
    if (box.contains(point)) return true;
  }
  return false;
}

TEST_F(DrawMeterTest, RateFontIsArialCompatibleWithFourteenPixelCells) {
  EXPECT_EQ(QFontMetrics(RateFont()).height(), 14);
  EXPECT_EQ(QFontInfo(RateFont()).family(), "Liberation Sans");
}

// Each row: the newest sample of both directions as a fraction of its scale,
// on a control 58 px high (y0 = half height = 29), and the rows each bar covers.
struct BarCase {
  const char* name;
  float sample;
  float scale;
  std::set<int> download;
  std::set<int> upload;
};

TEST_F(DrawMeterTest, BarRowsInTheNewestColumn) {
  const BarCase cases[] = {
      {"half the scale, L = 14.5", 500, 1000, Rows(15, 28), Rows(30, 42)},
      {"a quarter, L = 7.25", 250, 1000, Rows(22, 28), Rows(30, 35)},
      {"at the scale, one row short of the edge", 1000, 1000, Rows(1, 28), Rows(30, 57)},
      {"L = 1.8125, download only", 62.5f, 1000, {28}, {}},
      {"L below one, no bar either way", 31.25f, 1000, {}, {}},
      {"twice the scale, clipped", 2000, 1000, Rows(0, 28), Rows(30, 57)},
      {"far above the scale after a resize", 1.0e9f, 1.0f, Rows(0, 28), Rows(30, 57)},
  };
  for (const BarCase& row : cases) {
    UseControl(251, 58);
    state.m_downloadHistory[N - 1] = state.m_uploadHistory[N - 1] = row.sample;
    state.m_downloadScale = state.m_uploadScale = row.scale;
    const QImage image = Draw();
    const int x = 250;
    EXPECT_EQ(RowsIn(image, x, kDownloadBar), row.download) << row.name;
    EXPECT_EQ(RowsIn(image, x, kUploadBar), row.upload) << row.name;
    EXPECT_EQ(RowsIn(image, x, kCentreLine), std::set<int>{29}) << row.name;
    const size_t rest = 58 - row.download.size() - row.upload.size() - 1;
    EXPECT_EQ(RowsIn(image, x, kBackground).size(), rest) << row.name;
  }
}

TEST_F(DrawMeterTest, NewestInLastColumnOldestVisibleInColumnTwo) {
  const int v = state.m_visibleSamples;  // 249
  state.m_downloadScale = 1000.0f;
  state.m_downloadHistory[N - 1] = 1000.0f;      // column 250
  state.m_downloadHistory[N - 2] = 500.0f;       // column 249
  state.m_downloadHistory[N - v] = 1000.0f;      // column 2
  state.m_downloadHistory[N - v - 1] = 1000.0f;  // not visible
  const QImage image = Draw();

  EXPECT_EQ(RowsIn(image, 250, kDownloadBar), Rows(1, 46));
  EXPECT_EQ(RowsIn(image, 249, kDownloadBar), Rows(24, 46));  // L = 23.5
  EXPECT_EQ(RowsIn(image, 2, kDownloadBar), Rows(1, 46));
  EXPECT_TRUE(RowsIn(image, 3, kDownloadBar).empty());
  for (int x : {0, 1}) EXPECT_EQ(RowsIn(image, x, kBackground).size(), 94u) << x;
  // The centre line: every column from 2 on, on row y0 only.
  for (int x = 2; x < 251; ++x) ASSERT_EQ(image.pixel(x, 47), kCentreLine) << x;
}

TEST_F(DrawMeterTest, NoVisibleSamplesDrawNoBarsButLineAndTexts) {
  FillWithFullBars();
  for (int v : {0, -5}) {
    state.m_visibleSamples = v;
    const QImage image = Draw();
    EXPECT_EQ(CountPixels(image, kDownloadBar) + CountPixels(image, kUploadBar), 0) << v;
    for (int x = 2; x < 251; ++x) ASSERT_EQ(image.pixel(x, 47), kCentreLine) << x;
    EXPECT_GT(CountPixels(image, kWhite), 0) << v;  // the text boxes
    EXPECT_EQ(CountPixels(image, kUntouched), 0) << v;
  }
}

// Before the width cap acts, v can exceed the history; bars stop at its end.
TEST_F(DrawMeterTest, MoreVisibleSamplesThanHistoryStayInside) {
  FillWithFullBars();
  for (int v : {N, N + 200, 5000}) {
    state.m_visibleSamples = v;
    const QImage image = Draw();
    EXPECT_EQ(RowsIn(image, 0, kDownloadBar), Rows(1, 46)) << v;
    EXPECT_EQ(RowsIn(image, 0, kUploadBar), Rows(48, 93)) << v;
  }
}

TEST_F(DrawMeterTest, IdleMeterShowsOnlyBackgroundLineAndTexts) {
  const QImage image = Draw();
  EXPECT_EQ(CountPixels(image, kDownloadBar) + CountPixels(image, kUploadBar), 0);
  const std::vector<QRect> boxes =
      TextBoxes({"Max rate: 8 b/s", "Curr rate: 0 b/s", "Max rate: 8 b/s", "Curr rate: 0 b/s"});
  for (const QRect& box : boxes) {
    // The white box is exactly the text cell: it ends where the text does.
    EXPECT_EQ(image.pixel(box.right(), box.top()), kWhite);
    EXPECT_EQ(image.pixel(box.right() + 1, box.top()), kBackground);
  }
}

// The texts in the units chosen: each white box ends where its text does.
TEST_F(DrawMeterTest, RateTextsInTheChosenUnits) {
  state.m_downloadHistory[N - 1] = 1500.0f;
  const QImage image = Draw({flowtally::store::RateUnit::Bytes, flowtally::store::UnitBase::Decimal});
  const std::vector<QRect> boxes =
      TextBoxes({"Max rate: 1 B/s", "Curr rate: 1.50 kB/s", "Max rate: 1 B/s", "Curr rate: 0 B/s"});
  for (const QRect& box : boxes) {
    EXPECT_EQ(image.pixel(box.right(), box.top()), kWhite);
    EXPECT_EQ(image.pixel(box.right() + 1, box.top()), kBackground);
  }
}

// Full bars behind every text, rates that give four texts of differing widths.
struct TextModeTest : DrawMeterTest {
  std::vector<QRect> boxes;
  void SetUp() override {
    DrawMeterTest::SetUp();
    FillWithFullBars();
    state.m_downloadHistory[N - 1] = 144.0f;
    state.m_uploadHistory[N - 1] = 131072.0f;
    state.m_downloadScale = 1000.0f;
    state.m_uploadScale = 131072.0f;
    boxes = TextBoxes(
        {"Max rate: 7.81 Kb/s", "Curr rate: 1.13 Kb/s", "Max rate: 1.00 Mb/s", "Curr rate: 1.00 Mb/s"});
  }
};

TEST_F(TextModeTest, OpaqueTextStandsOnWhiteBoxesOfItsCell) {
  state.m_transparentText = 0;
  const QImage image = Draw();
  for (const QRect& box : boxes) {
    // The cell's top row is above every glyph: white across the box, and the
    // bars go on right beside it.
    for (int x = box.left(); x <= box.right(); ++x) {
      ASSERT_EQ(image.pixel(x, box.top()), kWhite) << x << "," << box.top();
    }
    EXPECT_NE(image.pixel(box.left() - 1, box.top()), kWhite);
    EXPECT_NE(image.pixel(box.right() + 1, box.top()), kWhite);
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        ASSERT_TRUE(pixel != kDownloadBar && pixel != kUploadBar) << x << "," << y;
        ink += IsInk(pixel);
      }
    }
    EXPECT_GT(ink, 20);
  }
  // Nothing white and no ink outside the boxes.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == kWhite || IsInk(pixel)) {
        ASSERT_TRUE(InsideAny(boxes, {x, y})) << x << "," << y;
      }
    }
  }
}

TEST_F(TextModeTest, TransparentTextHasHaloAndNoBox) {
  state.m_transparentText = 0;
  const QImage opaque = Draw();
  state.m_transparentText = 1;
  const QImage image = Draw();

  std::vector<QRect> halo;
  for (const QRect& box : boxes) halo.push_back(box.adjusted(-1, -1, 1, 1));
  for (const QRect& box : boxes) {
    // The bars show through where there is no glyph.
    for (int x = box.left(); x <= box.right(); ++x) {
      ASSERT_NE(image.pixel(x, box.top()), kWhite) << x << "," << box.top();
    }
  }
  // Each fully inked pixel of the black text has a white copy one pixel
  // down-right and one up-left, wherever the black text leaves that pixel free.
  const QRgb black = qRgb(0, 0, 0);
  int haloPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == kWhite) {
        ASSERT_TRUE(InsideAny(halo, {x, y})) << x << "," << y;
      }
      // The black copies come last, on the same spot in both modes.
      ASSERT_EQ(image.pixel(x, y) == black, opaque.pixel(x, y) == black) << x << "," << y;
      if (opaque.pixel(x, y) != black) continue;
      for (const QPoint offset : {QPoint(1, 1), QPoint(-1, -1)}) {
        const QPoint copy = QPoint(x, y) + offset;
        if (opaque.pixel(copy) != kWhite) continue;
        ASSERT_EQ(image.pixel(copy), kWhite) << copy.x() << "," << copy.y();
        ++haloPixels;
      }
    }
  }
  EXPECT_GT(haloPixels, 20);
}

TEST_F(DrawMeterTest, DisabledDrawingLeavesTargetUntouched) {
  FillWithFullBars();
  state.m_drawEnabled = 0;
  EXPECT_EQ(CountPixels(Draw(), kUntouched), 251 * 94);
}

}  // namespace
