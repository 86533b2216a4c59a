#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include "dialogs/ChartAxis.h"
#include "dialogs/TrafficChart.h"

namespace flowtally {

// The chart in a horizontal scroll area with its value axis beside it, kept
// scrolled to the newest row until the user scrolls away, with a line under
// it that tells the values of the row under the pointer.
class ChartView : public QWidget {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Shows `rows` in units with steps of `base` and scrolls to the newest.
  void SetRows(store::SharedRows rows, store::UnitBase base = store::UnitBase::Binary);

  TrafficChart* Chart() const { return m_chart; }
  ChartAxis* Axis() const { return m_axis; }
  QScrollArea* ScrollArea() const { return m_scrollArea; }
  QLabel* Readout() const { return m_readout; }

 private:
  void ShowValues(int row);

  QScrollArea* m_scrollArea = nullptr;
  TrafficChart* m_chart = nullptr;
  ChartAxis* m_axis = nullptr;
  QLabel* m_readout = nullptr;
  bool m_followNewest = true;
};

// "2024-03-05: downloaded 700.00 Mbytes, uploaded 15.00 Mbytes".
QString ChartReadout(const store::AccountRow& row, store::UnitBase base = store::UnitBase::Binary);

}  // namespace flowtally
