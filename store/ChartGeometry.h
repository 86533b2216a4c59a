#pragma once

namespace flowtally::store {

// The narrowest slot a row of the chart gets; more rows than the width holds
// at this width make the chart wider than its view, which then scrolls.
inline constexpr int kChartSlotWidth = 10;

// Where the parts of the statistics chart lie, in pixels of a chart `width`
// x `height` with `rowCount` rows. The rows (days or months) have slots side
// by side in table order that fill the width: slot i spans the columns from
// SlotLeft(i) up to SlotLeft(i + 1). Download bars rise from the row above
// the centre line y0, upload bars hang from the row below it, on one scale:
// a bar that reaches the scale's top covers `room` rows either way, and the
// value axis' marks stand on the rows where such bars end. Under the bars, from
// row dateTop, the date strip holds the rows' labels.
struct ChartGeometry {
  int width = 0;
  int height = 0;
  int rowCount = 0;
  int y0 = 0;
  int room = 0;
  int dateTop = 0;

  int SlotLeft(int row) const;
  // The row whose slot holds column `x`; -1 for none.
  int RowAt(int x) const;
  // The bar's columns inside its slot, a gap on either side.
  int BarLeft(int row) const;
  int BarWidth(int row) const;
  // The row a mark of `value` stands on, above (download) or below the line.
  int MarkRow(double value, double top, bool download) const;
};

// The chart's geometry for text lines `textHeight` px high: the date strip
// takes a line and a mark's length, and the bars leave half a line at the
// top and bottom for the value axis' outermost labels.
ChartGeometry ChartGeometryOf(int rowCount, int width, int height, int textHeight);

// The rows a bar of `value` covers when the scale's top is `top` and the half
// has `room` rows: its share of them rounded to whole rows, at least one for
// a value above 0, never more than `room`.
int ChartBarPixels(double value, double top, int room);

// The chart's marks on the value axis and the date strip.
inline constexpr int kChartMarkLength = 3;

}  // namespace flowtally::store
