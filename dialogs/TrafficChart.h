#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include "store/DayTraffic.h"

namespace flowtally {

// The chart's pixel rules. Each row (a day or a month) has a slot of
// kChartSlotWidth columns: a gap column, kChartBarWidth columns of bars, a gap
// column. The slots stand side by side in table order with the last row at
// the right edge. Download bars rise from the row above the centre line
// (row H / 2), upload bars hang from the row below it, each direction scaled
// to its own largest value: that value's bar is as high as the half leaves
// room for, kChartMargin rows short of the edge; any other bar is its share
// of it rounded to whole rows, at least one row for a count above 0.
inline constexpr int kChartSlotWidth = 10;
inline constexpr int kChartBarWidth = 8;
inline constexpr int kChartMargin = 4;

// The rows a bar of `value` covers when the largest value is `scale` and the
// half has `room` rows.
int ChartBarPixels(double value, double scale, int room);

// The whole chart of `rows` in an image of `size`; the slot of row `hovered`
// (-1: none) stands on a darker background.
QImage DrawTrafficChart(const store::DayTable& rows, QSize size, int hovered);

// The chart as a widget, as wide as its slots need (at least as wide as it is
// shown); it tells which row the pointer is over.
class TrafficChart : public QWidget {
  Q_OBJECT

 public:
  explicit TrafficChart(QWidget* parent = nullptr);

  void SetRows(store::DayTable rows);
  const store::DayTable& Rows() const { return m_rows; }
  // The row whose slot holds column `x`, -1 for none.
  int RowAt(int x) const;

 signals:
  void HoveredRowChanged(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetHovered(int row);

  store::DayTable m_rows;
  int m_hovered = -1;
};

}  // namespace flowtally
