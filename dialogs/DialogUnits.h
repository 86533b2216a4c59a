#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

namespace flowtally {

// Dialog units to pixels, as the designed 8-point dialog font gives them: one
// horizontal unit is 6/4 px and one vertical unit 13/8 px at 96 DPI, scaled by
// the screen's logical DPI, rounded half away from zero.
class DialogUnits {
 public:
  DialogUnits(int logicalDpiX, int logicalDpiY)
      : m_xScale(6.0 / 4.0 * logicalDpiX / 96.0), m_yScale(13.0 / 8.0 * logicalDpiY / 96.0) {}

  int X(int units) const { return static_cast<int>(std::round(units * m_xScale)); }
  int Y(int units) const { return static_cast<int>(std::round(units * m_yScale)); }
  QSize ToPixels(QSize units) const { return {X(units.width()), Y(units.height())}; }
  QRect ToPixels(QRect units) const {
    return {X(units.x()), Y(units.y()), X(units.width()), Y(units.height())};
  }

 private:
  double m_xScale;
  double m_yScale;
};

}  // namespace flowtally
