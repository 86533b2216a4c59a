#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "res/Icons.h"

namespace {

// The icon as a tray draws it: into a square of `logical` px on a screen of
// the given scale.
QImage PaintAsATrayDoes(const QIcon& icon, int logical, qreal scale) {
  const int device = qRound(logical * scale);
  QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, logical, logical));
  return image;
}

// Columns holding a bar: green download or red upload pixels.
std::pair<int, int> BarColumns(const QImage& image) {
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool bar = (c.green() > 120 && c.red() < 100) || (c.red() > 180 && c.green() < 80);
      if (bar) first = std::min(first, x), last = std::max(last, x);
    }
  }
  return {first, last};
}

TEST(TrayIcon, CrispAndCentredAtEveryTraySizeAndScale) {
  const QIcon icon = LoadTrayIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int logical : {16, 22, 24}) {
    for (const qreal scale : {1.0, 1.5, 2.0}) {
      const QImage shown =
          PaintAsATrayDoes(icon, logical, scale).convertToFormat(QImage::Format_ARGB32);
      const int device = shown.width();
      const QString where = QStringLiteral("%1 px at scale %2").arg(logical).arg(scale);
      // Crisp: exactly the picture drawn for that many pixels, not a scaled one.
      const QImage drawn(QStringLiteral(":/res/icons/flowtally-tray-%1.png").arg(device));
      ASSERT_FALSE(drawn.isNull()) << where.toStdString();
      EXPECT_EQ(shown, drawn.convertToFormat(QImage::Format_ARGB32)) << where.toStdString();
      // Centred: as much room left of the bars as right of them.
      const auto [first, last] = BarColumns(shown);
      ASSERT_LE(first, last) << where.toStdString();
      EXPECT_EQ(first, device - 1 - last) << where.toStdString();
    }
  }
}

TEST(MainIcon, HasAPictureForEveryMenuAndWindowSize) {
  const QIcon icon = LoadMainIcon();
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
  }
  const QList<QSize> sizes = icon.availableSizes();
  EXPECT_EQ(sizes.size(), 8);
}

}  // namespace
