#pragma once

#include <QImage>
#include <set>

// The rows first..last, for comparing with what an image shows.
inline std::set<int> Rows(int first, int last) {
  std::set<int> rows;
  for (int y = first; y <= last; ++y) rows.insert(y);
  return rows;
}

// The rows of column `x` that have exactly `colour`.
inline std::set<int> RowsIn(const QImage& image, int x, QRgb colour) {
  std::set<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    if (image.pixel(x, y) == colour) rows.insert(y);
  }
  return rows;
}
