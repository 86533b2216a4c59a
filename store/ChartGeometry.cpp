#include "store/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace flowtally::store {

int ChartGeometry::SlotLeft(int row) const {
  if (rowCount <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(row) * width / rowCount);
}

int ChartGeometry::RowAt(int x) const {
  if (rowCount <= 0 || width <= 0 || x < 0 || x >= width) return -1;
  // The row i with SlotLeft(i) <= x < SlotLeft(i + 1).
  const int64_t row = ((static_cast<int64_t>(x) + 1) * rowCount + width - 1) / width - 1;
  return static_cast<int>(row);
}

int ChartGeometry::BarLeft(int row) const {
  const int slot = SlotLeft(row + 1) - SlotLeft(row);
  return SlotLeft(row) + std::max(1, slot / 6);
}

int ChartGeometry::BarWidth(int row) const {
  const int slot = SlotLeft(row + 1) - SlotLeft(row);
  return std::max(1, slot - 2 * std::max(1, slot / 6));
}

int ChartGeometry::MarkRow(double value, double top, bool download) const {
  const int pixels = ChartBarPixels(value, top, room);
  return download ? y0 - pixels : y0 + pixels;
}

ChartGeometry ChartGeometryOf(int rowCount, int width, int height, int textHeight) {
  ChartGeometry geometry;
  geometry.width = width;
  geometry.height = height;
  geometry.rowCount = rowCount;
  geometry.dateTop = std::max(0, height - textHeight - kChartMarkLength - 2);
  const int margin = textHeight / 2 + 1;
  geometry.y0 = geometry.dateTop / 2;
  // The same room both ways: one scale.
  geometry.room = std::max(0, std::min(geometry.y0 - margin, geometry.dateTop - 1 - geometry.y0 - margin));
  return geometry;
}

int ChartBarPixels(double value, double top, int room) {
  if (!(value > 0) || !(top > 0) || room <= 0) return 0;
  const double rows = std::round(std::min(value / top, 1.0) * room);
  return std::clamp(static_cast<int>(rows), 1, room);
}

}  // namespace flowtally::store
