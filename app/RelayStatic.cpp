#include "app/RelayStatic.h"

#include <QMouseEvent>

#include "app/MeterDlg.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

CRelayStatic::CRelayStatic(QWidget* parent) : QWidget(parent) {
  setObjectName("IDC_METER_TEXT");
  // The meter paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRelayStatic::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (m_owner) m_owner->OnPaint();
}

// The base handlers leave events unaccepted, which would hand them on to the
// meter window as presses on its uncovered area; the control keeps them.
void CRelayStatic::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  event->accept();
  if (!m_owner) return;
  const QPoint point = event->position().toPoint();
  const QPoint screen = event->globalPosition().toPoint();
  if (event->button() == Qt::RightButton) m_owner->OnRButtonDown(event->buttons(), point, screen);
  if (event->button() == Qt::LeftButton) m_owner->OnLButtonDown(event->buttons(), point, screen);
}

void CRelayStatic::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  event->accept();
  if (m_owner && event->button() == Qt::LeftButton) {
    m_owner->OnLButtonUp(event->buttons(), event->position().toPoint(),
                         event->globalPosition().toPoint());
  }
}

void CRelayStatic::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  event->accept();
  if (m_owner) {
    m_owner->OnMouseMove(event->buttons(), event->position().toPoint(),
                         event->globalPosition().toPoint());
  }
}

}  // namespace flowtally
