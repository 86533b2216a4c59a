#include "dialogs/TrafficChart.h"

#include <QColor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace flowtally {

using namespace flowtally::store;

namespace {

// The meter's colours.
const QColor kBackground(245, 245, 245);
const QColor kHoveredBackground(225, 225, 225);
const QColor kCentreLine(105, 105, 105);
const QColor kDownloadBar(60, 145, 80);
const QColor kUploadBar(220, 44, 55);

struct Scales {
  double download = 0;
  double upload = 0;
};

Scales ScalesOf(const DayTable& rows) {
  Scales scales;
  for (const DayTraffic& row : rows) {
    scales.download = std::max(scales.download, row.downloaded);
    scales.upload = std::max(scales.upload, row.uploaded);
  }
  return scales;
}

// The left column of the first slot: the last slot ends at the right edge.
int FirstSlotX(int rowCount, int width) { return width - rowCount * kChartSlotWidth; }

// Draws the slots of rows [first, last] only: a long account is painted as
// far as it shows.
void DrawSlots(QPainter& painter, const DayTable& rows, QSize size, int hovered, int first, int last) {
  const int y0 = size.height() / 2;
  const int roomUp = y0 - kChartMargin;
  const int roomDown = size.height() - 1 - y0 - kChartMargin;
  const Scales scales = ScalesOf(rows);
  const int firstX = FirstSlotX(static_cast<int>(rows.size()), size.width());
  for (int row = first; row <= last; ++row) {
    const int slotX = firstX + row * kChartSlotWidth;
    if (row == hovered) {
      painter.fillRect(slotX, 0, kChartSlotWidth, size.height(), kHoveredBackground);
      painter.fillRect(slotX, y0, kChartSlotWidth, 1, kCentreLine);
    }
    const DayTraffic& day = rows[static_cast<std::size_t>(row)];
    const int down = ChartBarPixels(day.downloaded, scales.download, roomUp);
    const int up = ChartBarPixels(day.uploaded, scales.upload, roomDown);
    painter.fillRect(slotX + 1, y0 - down, kChartBarWidth, down, kDownloadBar);
    painter.fillRect(slotX + 1, y0 + 1, kChartBarWidth, up, kUploadBar);
  }
}

void DrawChart(QPainter& painter, const DayTable& rows, QSize size, int hovered, int fromX, int toX) {
  painter.fillRect(fromX, 0, toX - fromX + 1, size.height(), kBackground);
  painter.fillRect(fromX, size.height() / 2, toX - fromX + 1, 1, kCentreLine);
  if (rows.empty()) return;
  const int firstX = FirstSlotX(static_cast<int>(rows.size()), size.width());
  const int last = static_cast<int>(rows.size()) - 1;
  const int first = std::clamp((fromX - firstX) / kChartSlotWidth, 0, last);
  const int upTo = std::clamp((toX - firstX) / kChartSlotWidth, 0, last);
  DrawSlots(painter, rows, size, hovered, first, upTo);
}

}  // namespace

int ChartBarPixels(double value, double scale, int room) {
  if (!(value > 0) || !(scale > 0) || room <= 0) return 0;
  const long rows = std::lround(value / scale * room);
  return static_cast<int>(std::clamp(rows, 1L, static_cast<long>(room)));
}

QImage DrawTrafficChart(const DayTable& rows, QSize size, int hovered) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  DrawChart(painter, rows, size, hovered, 0, size.width() - 1);
  return image;
}

TrafficChart::TrafficChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrafficChart::SetRows(DayTable rows) {
  m_rows = std::move(rows);
  m_hovered = -1;
  setMinimumWidth(static_cast<int>(m_rows.size()) * kChartSlotWidth);
  update();
}

int TrafficChart::RowAt(int x) const {
  const int offset = x - FirstSlotX(static_cast<int>(m_rows.size()), width());
  if (offset < 0) return -1;
  const int row = offset / kChartSlotWidth;
  return row < static_cast<int>(m_rows.size()) ? row : -1;
}

void TrafficChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  DrawChart(painter, m_rows, size(), m_hovered, area.left(), area.right());
}

void TrafficChart::mouseMoveEvent(QMouseEvent* event) {
  SetHovered(RowAt(event->position().toPoint().x()));
  QWidget::mouseMoveEvent(event);
}

void TrafficChart::leaveEvent(QEvent* event) {
  SetHovered(-1);
  QWidget::leaveEvent(event);
}

void TrafficChart::SetHovered(int row) {
  if (row == m_hovered) return;
  m_hovered = row;
  update();
  emit HoveredRowChanged(row);
}

}  // namespace flowtally
