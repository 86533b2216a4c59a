#include "store/ChartLayout.h"

#include <algorithm>

#include "store/Clock.h"
#include "util/UserText.h"

namespace flowtally::store {

namespace {

// Blank columns between two labels of the date strip.
constexpr int kLabelGap = 8;

double LargestOf(const AccountRows& rows) {
  double largest = 0;
  for (const AccountRow& row : rows) largest = std::max({largest, row.downloaded, row.uploaded});
  return largest;
}

}  // namespace

ChartLayout ChartLayoutOf(const AccountRows& rows, int width, int height, int textHeight, UnitBase base) {
  ChartLayout layout;
  layout.geometry = ChartGeometryOf(static_cast<int>(rows.size()), width, height, textHeight);
  layout.scale = ChartScaleFor(LargestOf(rows), layout.geometry.room / (2 * std::max(1, textHeight)), base);
  return layout;
}

int ChartWidthFor(std::size_t rowCount, int viewWidth) {
  // Never past an int's range, however long the account.
  const std::size_t slots = std::min<std::size_t>(rowCount, INT32_MAX / kChartSlotWidth) * kChartSlotWidth;
  return std::max(viewWidth, static_cast<int>(slots));
}

std::vector<ChartAxisMark> ChartAxisMarks(const ChartLayout& layout) {
  std::vector<ChartAxisMark> marks = {{"0", layout.geometry.y0}};
  for (const ChartTick& tick : layout.scale.ticks) {
    marks.push_back({tick.label, layout.geometry.MarkRow(tick.value, layout.scale.top, true)});
    marks.push_back({tick.label, layout.geometry.MarkRow(tick.value, layout.scale.top, false)});
  }
  return marks;
}

std::optional<LocalDate> ChartDateDay(const AccountRow& row) {
  if (row.period && row.period->start.day != 1) return row.period->start;
  return std::nullopt;
}

std::string ChartDateText(const AccountRow& row) {
  if (const std::optional<LocalDate> day = ChartDateDay(row)) return FormatDate(*day);
  return row.label;
}

std::vector<ChartDatePlace> PlaceChartDates(const AccountRows& rows, const ChartGeometry& geometry,
                                            const std::function<int(std::size_t row)>& textWidth) {
  std::vector<ChartDatePlace> places;
  const int count = static_cast<int>(rows.size());
  if (count == 0) return places;
  // The labels of a view share one form: the longest text is about as wide
  // as any (a label that would touch its neighbour is left out below).
  const auto longest = std::max_element(rows.begin(), rows.end(), [](const AccountRow& a, const AccountRow& b) {
    return a.label.size() < b.label.size();
  });
  const int widest = textWidth(static_cast<std::size_t>(longest - rows.begin()));
  // Every how many rows a label fits, on the narrowest slots.
  const int narrowest = std::max(1, geometry.width / count);
  const int every = std::max(1, (widest + kLabelGap + narrowest - 1) / narrowest);
  const int top = geometry.dateTop + kChartMarkLength;
  int freeUpTo = geometry.width;  // columns from here on are taken
  for (int row = count - 1; row >= 0; row -= every) {
    const int width = textWidth(static_cast<std::size_t>(row));
    const int centre = (geometry.SlotLeft(row) + geometry.SlotLeft(row + 1)) / 2;
    const int left = std::clamp(centre - width / 2, 0, std::max(0, geometry.width - width));
    if (left + width + kLabelGap > freeUpTo && !places.empty()) continue;
    places.push_back({row, left, top, width});
    freeUpTo = left;
  }
  return places;
}

std::string ChartReadout(const std::string& label, const std::string& downloaded, const std::string& uploaded) {
  return util::Fill(util::UserText("flowtally::ChartView", "%1: downloaded %2, uploaded %3"),
                    {label, downloaded, uploaded});
}

ChartColour MixChartColour(ChartColour from, ChartColour to, double share) {
  const auto channel = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * share + 0.5); };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

}  // namespace flowtally::store
