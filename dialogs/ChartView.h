#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include "dialogs/TrafficChart.h"

namespace flowtally {

// The chart in a horizontal scroll area, kept scrolled to the newest row
// until the user scrolls away, with a line under it that tells the values of
// the row under the pointer.
class ChartView : public QWidget {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Shows `rows` and scrolls to the newest.
  void SetRows(store::DayTable rows);

  TrafficChart* Chart() const { return m_chart; }
  QScrollArea* ScrollArea() const { return m_scrollArea; }
  QLabel* Readout() const { return m_readout; }

 private:
  void ShowValues(int row);

  QScrollArea* m_scrollArea = nullptr;
  TrafficChart* m_chart = nullptr;
  QLabel* m_readout = nullptr;
  bool m_followNewest = true;
};

// "2024-03-05: downloaded 700.00 Mbytes, uploaded 15.00 Mbytes".
QString ChartReadout(const store::DayTraffic& row);

}  // namespace flowtally
