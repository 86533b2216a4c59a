#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "store/AccountRow.h"
#include "store/ChartLayout.h"
#include "store/Units.h"

namespace flowtally {

// A label of the date strip, under the slot of `row`.
struct ChartDateLabel {
  int row;
  QString text;
  QRect rect;
};

// The text a row is named by along the time axis: its label, or a billing
// period's first day.
QString ChartDateText(const store::AccountRow& row);

// The statistics' rows as bars, download up and upload down on one scale
// (ChartGeometry), faint lines at the value axis' marks, and the rows'
// labels in the date strip (store::PlaceChartDates). At least kChartSlotWidth columns per
// row, so a long account makes it wider than it is shown. Its colours follow
// the palette: the Base background, lines and labels in Text, the slot under
// the pointer tinted with Highlight; the bars keep the meter's green and red.
// It tells which row the pointer is over.
class TrafficChart : public QWidget {
  Q_OBJECT

 public:
  explicit TrafficChart(QWidget* parent = nullptr);

  // Shows `rows`, the value axis in units with steps of `base`.
  void SetRows(store::SharedRows rows, store::UnitBase base);
  const store::AccountRows& Rows() const { return *m_rows; }
  store::UnitBase Base() const { return m_base; }
  const store::ChartGeometry& Geometry() const { return m_layout.geometry; }
  const store::ChartScale& Scale() const { return m_layout.scale; }
  const store::ChartLayout& Layout() const { return m_layout; }
  // Placed when first asked for after a change: a chart that is never
  // shown never measures them.
  const std::vector<ChartDateLabel>& DateLabels() const;
  // The row whose slot holds column `x`, -1 for none.
  int RowAt(int x) const { return m_layout.geometry.RowAt(x); }

 signals:
  void HoveredRowChanged(int row);
  // The geometry or the scale changed: the value axis follows.
  void LayoutChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void LayOut();
  void PlaceDateLabels() const;
  void SetHovered(int row);

  store::SharedRows m_rows = std::make_shared<const store::AccountRows>();
  store::UnitBase m_base = store::UnitBase::Binary;
  store::ChartLayout m_layout;
  mutable std::vector<ChartDateLabel> m_dateLabels;
  mutable bool m_dateLabelsPlaced = false;
  int m_hovered = -1;
};

}  // namespace flowtally
