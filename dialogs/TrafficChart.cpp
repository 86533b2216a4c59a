#include "dialogs/TrafficChart.h"

#include <QColor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "dialogs/DialogLocale.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

// The meter's colours, readable on light and dark backgrounds alike.
const QColor kDownloadBar(60, 145, 80);
const QColor kUploadBar(220, 44, 55);

// Blank columns between two labels of the date strip.
constexpr int kLabelGap = 8;

QColor Mix(const QColor& from, const QColor& to, double share) {
  const auto channel = [&](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

double LargestOf(const AccountRows& rows) {
  double largest = 0;
  for (const AccountRow& row : rows) largest = std::max({largest, row.downloaded, row.uploaded});
  return largest;
}

}  // namespace

QString ChartDateText(const AccountRow& row) {
  if (row.period && row.period->start.day != 1) return DialogDate(row.period->start);
  return DialogRowLabel(row);
}

TrafficChart::TrafficChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrafficChart::SetRows(SharedRows rows, UnitBase base) {
  m_rows = std::move(rows);
  m_base = base;
  m_hovered = -1;
  setMinimumWidth(static_cast<int>(m_rows->size()) * kChartSlotWidth);
  Layout();
}

void TrafficChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TrafficChart::Layout() {
  const int textHeight = fontMetrics().height();
  m_geometry = ChartGeometryOf(static_cast<int>(m_rows->size()), width(), height(), textHeight);
  // Two lines between marks keep their labels apart.
  m_scale = ChartScaleFor(LargestOf(*m_rows), m_geometry.room / (2 * textHeight), m_base);
  m_dateLabelsPlaced = false;
  update();
  emit LayoutChanged();
}

const std::vector<ChartDateLabel>& TrafficChart::DateLabels() const {
  if (!m_dateLabelsPlaced) PlaceDateLabels();
  return m_dateLabels;
}

void TrafficChart::PlaceDateLabels() const {
  m_dateLabelsPlaced = true;
  m_dateLabels.clear();
  const int count = static_cast<int>(m_rows->size());
  if (count == 0) return;
  const QFontMetrics metrics = fontMetrics();
  // The labels of a view share one form: the longest text is about as wide
  // as any (a label that would touch its neighbour is left out below).
  const auto longest = std::max_element(m_rows->begin(), m_rows->end(), [](const AccountRow& a, const AccountRow& b) {
    return a.label.size() < b.label.size();
  });
  const int widest = metrics.horizontalAdvance(ChartDateText(*longest));
  // Every how many rows a label fits, on the narrowest slots.
  const int narrowest = std::max(1, m_geometry.width / count);
  const int every = std::max(1, (widest + kLabelGap + narrowest - 1) / narrowest);
  const int top = m_geometry.dateTop + kChartMarkLength;
  int freeUpTo = m_geometry.width;  // columns from here on are taken
  for (int row = count - 1; row >= 0; row -= every) {
    const QString text = ChartDateText((*m_rows)[static_cast<std::size_t>(row)]);
    const int textWidth = metrics.horizontalAdvance(text);
    const int centre = (m_geometry.SlotLeft(row) + m_geometry.SlotLeft(row + 1)) / 2;
    const int left = std::clamp(centre - textWidth / 2, 0, std::max(0, m_geometry.width - textWidth));
    if (left + textWidth + kLabelGap > freeUpTo && !m_dateLabels.empty()) continue;
    m_dateLabels.push_back({row, text, QRect(left, top, textWidth, metrics.height())});
    freeUpTo = left;
  }
}

void TrafficChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  const QColor background = palette().color(QPalette::Base);
  const QColor ink = palette().color(QPalette::Text);
  painter.fillRect(area, background);
  const ChartGeometry& geometry = m_geometry;
  const int count = static_cast<int>(m_rows->size());

  const int first = count == 0 ? 0 : std::max(0, geometry.RowAt(std::max(0, area.left())));
  const int last = count == 0 ? -1 : geometry.RowAt(std::min(geometry.width - 1, area.right()));
  if (m_hovered >= first && m_hovered <= last) {
    painter.fillRect(geometry.SlotLeft(m_hovered), 0, geometry.SlotLeft(m_hovered + 1) - geometry.SlotLeft(m_hovered),
                     geometry.dateTop, Mix(background, palette().color(QPalette::Highlight), 0.25));
  }
  const QColor grid = Mix(background, ink, 0.15);
  for (const ChartTick& tick : m_scale.ticks) {
    for (const bool download : {true, false}) {
      painter.fillRect(area.left(), geometry.MarkRow(tick.value, m_scale.top, download), area.width(), 1, grid);
    }
  }
  painter.fillRect(area.left(), geometry.y0, area.width(), 1, ink);

  for (int row = first; row <= last; ++row) {
    const AccountRow& shown = (*m_rows)[static_cast<std::size_t>(row)];
    const int down = ChartBarPixels(shown.downloaded, m_scale.top, geometry.room);
    const int up = ChartBarPixels(shown.uploaded, m_scale.top, geometry.room);
    painter.fillRect(geometry.BarLeft(row), geometry.y0 - down, geometry.BarWidth(row), down, kDownloadBar);
    painter.fillRect(geometry.BarLeft(row), geometry.y0 + 1, geometry.BarWidth(row), up, kUploadBar);
  }

  painter.setPen(ink);
  for (const ChartDateLabel& label : DateLabels()) {
    const int centre = (geometry.SlotLeft(label.row) + geometry.SlotLeft(label.row + 1)) / 2;
    painter.fillRect(centre, geometry.dateTop, 1, kChartMarkLength, ink);
    if (label.rect.intersects(area)) painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop, label.text);
  }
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
