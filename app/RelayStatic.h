#pragma once

#include <QWidget>

namespace flowtally {

class CMeterDlg;

// The meter control: covers the meter window's client area, shows the meter
// and passes its mouse input on to the meter window's handlers.
class CRelayStatic : public QWidget {
  Q_OBJECT
 public:
  explicit CRelayStatic(QWidget* parent);

  // The window that receives the mouse input; null until start-up sets it.
  CMeterDlg* m_owner = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace flowtally
