#include "app/DrawMeter.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace flowtally {

using namespace flowtally::meter;

namespace {

constexpr int kTextCellHeight = 14;

QColor ColourOf(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

QImage Render(const MeterPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PictureFill& fill : picture.fills) {
    painter.fillRect(fill.x, fill.y, fill.width, fill.height, ColourOf(fill.colour));
  }
  painter.setFont(RateFont());
  const QFontMetrics metrics = painter.fontMetrics();
  for (const PictureText& rate : picture.texts) {
    const QString text = QString::fromStdString(rate.text);
    if (rate.onWhiteBox) {
      painter.fillRect(QRect(rate.x, rate.y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    }
    painter.setPen(ColourOf(rate.colour));
    // The picture places the cell's top-left corner; Qt places the baseline.
    painter.drawText(rate.x, rate.y + metrics.ascent(), text);
  }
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

void DrawMeter(const MeterState& state, QPaintDevice& target, QSize controlSize, store::Units units) {
  const std::optional<MeterPicture> picture =
      PictureOfMeter(state, controlSize.width(), controlSize.height(), units);
  if (!picture) return;
  const QImage image = Render(*picture);
  QPainter painter(&target);
  painter.drawImage(0, 0, image);
}

}  // namespace flowtally
