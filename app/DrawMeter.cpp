#include "app/DrawMeter.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

#include "meter/FormatRate.h"

namespace flowtally::meter {

namespace {

constexpr int kTextCellHeight = 14;
const QColor kBackground(245, 245, 245);
const QColor kCentreLine(105, 105, 105);
const QColor kDownloadBar(60, 145, 80);
const QColor kUploadBar(220, 44, 55);

// Bar length in rows, L = sample / scale * half height: in double precision
// and in this order, since another order can move a bar's end by one row.
double BarLength(float sample, float scale, int halfHeight) {
  return static_cast<double>(sample) / static_cast<double>(scale) * halfHeight;
}

// The row a bar ends on, trunc(row), kept within [lowest, highest] before it
// becomes an int: a sample far above its scale (for one tick after a resize)
// gives a length no int can hold. fmax/fmin also take a NaN to a bound.
int EndRow(double row, int lowest, int highest) {
  return static_cast<int>(std::fmin(std::fmax(std::trunc(row), lowest), highest));
}

// A bar runs from the row next to the centre line towards its end row, which
// it does not cover: download covers rows (trunc(y0 - L), y0 - 1], upload
// covers [y0 + 1, trunc(L + y0)); nothing when the range is empty. Rows
// beyond the image are left out.
void DrawDownloadBar(QPainter& painter, int x, int y0, double length) {
  const int top = EndRow(y0 - length, -1, y0 - 1) + 1;
  painter.fillRect(x, top, 1, y0 - top, kDownloadBar);
}

void DrawUploadBar(QPainter& painter, int x, int y0, double length, int height) {
  const int end = EndRow(length + y0, y0 + 1, height);
  painter.fillRect(x, y0 + 1, 1, end - (y0 + 1), kUploadBar);
}

using History = std::array<float, g_historyLength>;

// Calls drawBar(column, length) for each visible sample above 0; sample i
// (0 the newest) stands in column W - 1 - i. A v of 0 or less draws no bar,
// and a v beyond the history stops at its oldest sample.
template <typename DrawBar>
void ForEachBar(const History& history, float scale, const MeterState& state, int width,
                DrawBar drawBar) {
  const int bars = std::clamp(state.m_visibleSamples, 0, g_historyLength);
  for (int i = 0; i < bars; ++i) {
    const float sample = history[g_historyLength - 1 - i];
    if (sample > 0.0f) drawBar(width - 1 - i, BarLength(sample, scale, state.m_halfHeight));
  }
}

struct RateText {
  QPoint topLeft;  // of the text cell
  QString text;
};

// One text with the cell's top-left corner at `topLeft`.
void DrawTextCell(QPainter& painter, const QFontMetrics& metrics, QPoint topLeft,
                  const QString& text) {
  painter.drawText(topLeft.x(), topLeft.y() + metrics.ascent(), text);
}

void DrawRateTexts(QPainter& painter, const MeterState& state, int height, bool transparent) {
  const auto text = [](const char* prefix, float rate) {
    return QString::fromStdString(FormatRate(prefix, rate));
  };
  const RateText texts[] = {
      {{3, 3}, text("Max rate: ", state.m_downloadScale)},
      {{3, 17}, text("Curr rate: ", state.m_downloadHistory[g_historyLength - 1])},
      {{3, height - 30}, text("Max rate: ", state.m_uploadScale)},
      {{3, height - 16}, text("Curr rate: ", state.m_uploadHistory[g_historyLength - 1])},
  };
  painter.setFont(RateFont());
  const QFontMetrics metrics = painter.fontMetrics();

  if (transparent) {
    // A white halo, one pixel down-right and one up-left, keeps the black
    // text readable over the bars.
    painter.setPen(Qt::white);
    for (const QPoint offset : {QPoint(1, 1), QPoint(-1, -1)}) {
      for (const RateText& rate : texts) {
        DrawTextCell(painter, metrics, rate.topLeft + offset, rate.text);
      }
    }
  }
  painter.setPen(Qt::black);
  for (const RateText& rate : texts) {
    if (!transparent) {
      // Opaque text: a white box the size of the text cell hides the bars.
      painter.fillRect(QRect(rate.topLeft, QSize(metrics.horizontalAdvance(rate.text),
                                                  metrics.height())),
                       Qt::white);
    }
    DrawTextCell(painter, metrics, rate.topLeft, rate.text);
  }
}

QImage RenderMeter(const MeterState& state, QSize size) {
  const int width = size.width();
  const int height = size.height();
  const int y0 = height / 2;
  QImage image(size, QImage::Format_RGB32);
  image.fill(kBackground);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The centre line spans as many columns as the history has samples,
  // starting at column 2 whatever the width; the image clips the rest.
  painter.fillRect(2, y0, g_historyLength, 1, kCentreLine);

  ForEachBar(state.m_downloadHistory, state.m_downloadScale, state, width,
             [&](int x, double length) { DrawDownloadBar(painter, x, y0, length); });
  ForEachBar(state.m_uploadHistory, state.m_uploadScale, state, width,
             [&](int x, double length) { DrawUploadBar(painter, x, y0, length, height); });
  DrawRateTexts(painter, state, height, state.m_transparentText != 0);
  return image;
}

QFont MeasureRateFont() {
  QFont font("Arial");
  font.setStyleHint(QFont::SansSerif);
  // Full hinting keeps the stems of so small a face crisp.
  font.setHintingPreference(QFont::PreferFullHinting);
  int chosen = 1;
  for (int pixelSize = 1; pixelSize <= 4 * kTextCellHeight; ++pixelSize) {
    font.setPixelSize(pixelSize);
    if (QFontMetrics(font).height() <= kTextCellHeight) chosen = pixelSize;
  }
  font.setPixelSize(chosen);
  return font;
}

}  // namespace

const QFont& RateFont() {
  static const QFont font = MeasureRateFont();
  return font;
}

void DrawMeter(const MeterState& state, QPaintDevice& target, QSize controlSize) {
  if (state.m_drawEnabled == 0 || controlSize.isEmpty()) return;
  const QImage image = RenderMeter(state, controlSize);
  QPainter painter(&target);
  painter.drawImage(0, 0, image);
}

}  // namespace flowtally::meter
