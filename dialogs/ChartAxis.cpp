#include "dialogs/ChartAxis.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "dialogs/DialogLocale.h"
#include "dialogs/TrafficChart.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

// Blank columns between a label and its mark, and at the axis' left edge.
constexpr int kPadding = 3;

}  // namespace

ChartAxis::ChartAxis(const TrafficChart& chart, QWidget* parent) : QWidget(parent), m_chart(chart) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  connect(&chart, &TrafficChart::LayoutChanged, this, [this] {
    updateGeometry();
    update();
  });
}

std::vector<ChartAxis::Label> ChartAxis::Labels() const {
  const QFontMetrics metrics = fontMetrics();
  // The chart's rows in the axis' own: both lie in one window.
  const int offset = m_chart.mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
  const int right = width() - kChartMarkLength - kPadding;
  const auto label = [&](const QString& text, int row) {
    const int textWidth = metrics.horizontalAdvance(text);
    const int y = offset + row;
    return Label{text, y, QRect(right - textWidth, y - metrics.height() / 2, textWidth, metrics.height())};
  };
  std::vector<Label> labels;
  for (const ChartAxisMark& mark : ChartAxisMarks(m_chart.Layout()))
    labels.push_back(label(DialogNumberText(mark.text), mark.row));
  return labels;
}

QSize ChartAxis::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  int widest = metrics.horizontalAdvance("0");
  for (const ChartTick& tick : m_chart.Scale().ticks) {
    widest = std::max(widest, metrics.horizontalAdvance(DialogNumberText(tick.label)));
  }
  return {kPadding + widest + kPadding + kChartMarkLength, metrics.height()};
}

void ChartAxis::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setPen(ink);
  for (const Label& label : Labels()) {
    painter.drawText(label.rect, Qt::AlignRight | Qt::AlignTop, label.text);
    painter.fillRect(width() - kChartMarkLength, label.y, kChartMarkLength, 1, ink);
  }
}

}  // namespace flowtally
