#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace flowtally {

class TrafficChart;

// The value axis beside the chart, outside its scrolling: "0" at the centre
// line and each mark of the chart's scale above it (download) and below it
// (upload), right-aligned against a short mark on the same row as the
// chart's line. It follows the chart's layout.
class ChartAxis : public QWidget {
  Q_OBJECT

 public:
  ChartAxis(const TrafficChart& chart, QWidget* parent = nullptr);

  struct Label {
    QString text;
    int y;       // the row of its mark
    QRect rect;  // both in the axis' coordinates
  };
  std::vector<Label> Labels() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TrafficChart& m_chart;
};

}  // namespace flowtally
