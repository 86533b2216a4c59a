#include "dialogs/TrafficChart.h"

#include <QColor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include "dialogs/DialogLocale.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

QColor Colour(ChartColour colour) { return QColor(colour.red, colour.green, colour.blue); }

ChartColour Colour(const QColor& colour) {
  return {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
          static_cast<uint8_t>(colour.blue())};
}

QColor Mix(const QColor& from, const QColor& to, double share) {
  return Colour(MixChartColour(Colour(from), Colour(to), share));
}

}  // namespace

QString ChartDateText(const AccountRow& row) {
  if (const std::optional<LocalDate> day = ChartDateDay(row)) return DialogDate(*day);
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
  setMinimumWidth(ChartWidthFor(m_rows->size(), 0));
  LayOut();
}

void TrafficChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TrafficChart::LayOut() {
  m_layout = ChartLayoutOf(*m_rows, width(), height(), fontMetrics().height(), m_base);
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
  const QFontMetrics metrics = fontMetrics();
  const auto text = [this](std::size_t row) { return flowtally::ChartDateText((*m_rows)[row]); };
  const std::vector<ChartDatePlace> places = PlaceChartDates(
      *m_rows, m_layout.geometry, [&](std::size_t row) { return metrics.horizontalAdvance(text(row)); });
  for (const ChartDatePlace& place : places) {
    m_dateLabels.push_back({place.row, text(static_cast<std::size_t>(place.row)),
                            QRect(place.left, place.top, place.width, metrics.height())});
  }
}

void TrafficChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  const QColor background = palette().color(QPalette::Base);
  const QColor ink = palette().color(QPalette::Text);
  painter.fillRect(area, background);
  const ChartGeometry& geometry = m_layout.geometry;
  const int count = static_cast<int>(m_rows->size());

  const int first = count == 0 ? 0 : std::max(0, geometry.RowAt(std::max(0, area.left())));
  const int last = count == 0 ? -1 : geometry.RowAt(std::min(geometry.width - 1, area.right()));
  if (m_hovered >= first && m_hovered <= last) {
    painter.fillRect(geometry.SlotLeft(m_hovered), 0, geometry.SlotLeft(m_hovered + 1) - geometry.SlotLeft(m_hovered),
                     geometry.dateTop, Mix(background, palette().color(QPalette::Highlight), kChartHoverShare));
  }
  const QColor grid = Mix(background, ink, kChartGridShare);
  // The marks' lines; the first mark's, the centre line, is drawn in ink below.
  const std::vector<ChartAxisMark> marks = ChartAxisMarks(m_layout);
  for (std::size_t i = 1; i < marks.size(); ++i) painter.fillRect(area.left(), marks[i].row, area.width(), 1, grid);
  painter.fillRect(area.left(), geometry.y0, area.width(), 1, ink);

  for (int row = first; row <= last; ++row) {
    const AccountRow& shown = (*m_rows)[static_cast<std::size_t>(row)];
    const int down = ChartBarPixels(shown.downloaded, Scale().top, geometry.room);
    const int up = ChartBarPixels(shown.uploaded, Scale().top, geometry.room);
    painter.fillRect(geometry.BarLeft(row), geometry.y0 - down, geometry.BarWidth(row), down,
                     Colour(kChartDownloadBar));
    painter.fillRect(geometry.BarLeft(row), geometry.y0 + 1, geometry.BarWidth(row), up, Colour(kChartUploadBar));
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
