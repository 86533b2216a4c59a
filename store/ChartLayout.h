#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/AccountRow.h"
#include "store/BillingPeriod.h"
#include "store/ChartGeometry.h"
#include "store/ChartScale.h"
#include "store/Units.h"

namespace flowtally::store {

// The statistics chart as both front ends draw it: where its parts lie and
// what its axes say, in pixels of the chart's own font.
struct ChartLayout {
  ChartGeometry geometry;
  ChartScale scale;
};

// The chart of `rows` drawn `width` x `height` px with text lines
// `textHeight` px high: the geometry, and one scale for both directions
// with two lines between marks, which keeps their labels apart.
ChartLayout ChartLayoutOf(const AccountRows& rows, int width, int height, int textHeight, UnitBase base);

// How wide the chart of `rowCount` rows is in a view `viewWidth` px wide:
// the view's width, or kChartSlotWidth per row when that is more (the view
// then scrolls).
int ChartWidthFor(std::size_t rowCount, int viewWidth);

// A mark of the value axis: its text ("0", "2 Gbytes") and the chart's row
// it stands on.
struct ChartAxisMark {
  std::string text;
  int row;
};
// "0" on the centre line, then each mark of the scale above it (download)
// and below it (upload).
std::vector<ChartAxisMark> ChartAxisMarks(const ChartLayout& layout);

// The day a row is named by along the time axis when it is a billing
// period's first day rather than the row's own label; none for days and
// calendar months.
std::optional<LocalDate> ChartDateDay(const AccountRow& row);
// That name in the designed form: the first day's date, or the row's label.
std::string ChartDateText(const AccountRow& row);

// A label of the date strip under the slot of `row`: its columns and top.
struct ChartDatePlace {
  int row;
  int left;
  int top;
  int width;
};
// The labels that fit without touching, counted from the newest row, which
// always has one; `textWidth(row)` is the width of row's label in px.
std::vector<ChartDatePlace> PlaceChartDates(const AccountRows& rows, const ChartGeometry& geometry,
                                            const std::function<int(std::size_t row)>& textWidth);

// "2024-03-05: downloaded 700.00 Mbytes, uploaded 15.00 Mbytes": the values
// of the row under the pointer, from its label and byte counts as shown.
std::string ChartReadout(const std::string& label, const std::string& downloaded, const std::string& uploaded);

// The chart's colours: the bars keep the meter's green and red, readable on
// light and dark backgrounds alike; the marks' lines and the slot under the
// pointer mix the background with the text's and the highlight's colour.
struct ChartColour {
  uint8_t red, green, blue;
};
inline constexpr ChartColour kChartDownloadBar{60, 145, 80};
inline constexpr ChartColour kChartUploadBar{220, 44, 55};
inline constexpr double kChartGridShare = 0.15;
inline constexpr double kChartHoverShare = 0.25;
ChartColour MixChartColour(ChartColour from, ChartColour to, double share);

}  // namespace flowtally::store
