#include "dialogs/ChartView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dialogs/DialogLocale.h"

namespace flowtally {

using namespace flowtally::store;

QString ChartReadout(const AccountRow& row, UnitBase base) {
  return QString::fromStdString(store::ChartReadout(DialogRowLabel(row).toStdString(),
                                                    DialogBytes(row.downloaded, base).toStdString(),
                                                    DialogBytes(row.uploaded, base).toStdString()));
}

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  m_scrollArea = new QScrollArea(this);
  m_chart = new TrafficChart;
  m_axis = new ChartAxis(*m_chart, this);
  m_readout = new QLabel(this);
  m_scrollArea->setWidget(m_chart);
  m_scrollArea->setWidgetResizable(true);
  m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_readout->setTextFormat(Qt::PlainText);

  auto* chartRow = new QHBoxLayout;
  chartRow->setSpacing(0);
  chartRow->addWidget(m_axis);
  chartRow->addWidget(m_scrollArea, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(chartRow, 1);
  layout->addWidget(m_readout);

  QScrollBar* bar = m_scrollArea->horizontalScrollBar();
  // The range grows once the chart has been laid out at its new width.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (m_followNewest) bar->setValue(maximum);
  });
  connect(bar, &QScrollBar::actionTriggered, this, [this, bar] {
    // Runs before the move: take the position once it is done.
    QMetaObject::invokeMethod(this, [this, bar] { m_followNewest = bar->value() == bar->maximum(); },
                              Qt::QueuedConnection);
  });
  connect(m_chart, &TrafficChart::HoveredRowChanged, this, &ChartView::ShowValues);
}

void ChartView::SetRows(SharedRows rows, UnitBase base) {
  m_chart->SetRows(std::move(rows), base);
  m_followNewest = true;
  QScrollBar* bar = m_scrollArea->horizontalScrollBar();
  bar->setValue(bar->maximum());
  ShowValues(-1);
}

void ChartView::ShowValues(int row) {
  const AccountRows& rows = m_chart->Rows();
  m_readout->setText(row >= 0 && row < static_cast<int>(rows.size())
                         ? ChartReadout(rows[static_cast<std::size_t>(row)], m_chart->Base())
                         : QString());
}

}  // namespace flowtally
