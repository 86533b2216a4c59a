// The meter window's interaction: dragging, the sizing border, the width
// limit, the popup menu and the tray icon.
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include "app/MeterDlg.h"
#include "app/RelayStatic.h"
#include "dialogs/LinkStatic.h"
#include "platform/HelpPage.h"
#include "platform/UrlOpener.h"
#include "res/resource.h"

namespace flowtally {

using namespace flowtally::platform;

namespace {

// The drag in progress: the window's place when it began and where in the
// window the pointer holds it.
bool g_dragging = false;
QRect g_dragStartRect;
QPoint g_dragOffset;

// The band along the window's edges that acts as its sizing border.
constexpr int kSizingBorder = 4;

}  // namespace

void CMeterDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The first resize event only reports the size the window was built with.
  if (event->oldSize().isValid()) OnSize(kSizeRestored, event->size().width(), event->size().height());
  KeepPlace();
}

void CMeterDlg::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepPlace();
}

void CMeterDlg::KeepPlace() {
  if (m_started) m_session.OnPlaced({x(), y(), width()});
}

void CMeterDlg::OnSize(int /*type*/, int cx, int cy) {
  if (m_started) {
    m_meterText->setGeometry(QRect(m_meterText->pos(), QSize(cx, cy)));
    update();
    m_session.OnSize(m_meterText->width(), m_meterText->height());
  }
  if (width() > kMaxMeterWidth) {
    setGeometry(QRect(geometry().topLeft(), QSize(kMaxMeterWidth, height())));
  }
}

HitTest CMeterDlg::OnNcHitTest(QPoint point) const {
  const bool left = point.x() < kSizingBorder;
  const bool right = point.x() >= width() - kSizingBorder;
  const bool top = point.y() < kSizingBorder;
  const bool bottom = point.y() >= height() - kSizingBorder;
  if (top && left) return HitTest::TopLeft;
  if (top && right) return HitTest::TopRight;
  if (bottom && left) return HitTest::BottomLeft;
  if (bottom && right) return HitTest::BottomRight;
  if (left) return HitTest::Left;
  if (right) return HitTest::Right;
  if (top) return HitTest::Top;
  if (bottom) return HitTest::Bottom;
  // The client area outside the meter control moves the window like a caption.
  return m_meterText->geometry().contains(point) ? HitTest::Client : HitTest::Caption;
}

bool CMeterDlg::StartSystemMoveOrResize(HitTest hit) {
  QWindow* window = windowHandle();
  if (!window) return false;
  switch (hit) {
    case HitTest::Client: return false;
    case HitTest::Caption: return window->startSystemMove();
    case HitTest::Left: return window->startSystemResize(Qt::LeftEdge);
    case HitTest::Right: return window->startSystemResize(Qt::RightEdge);
    case HitTest::Top: return window->startSystemResize(Qt::TopEdge);
    case HitTest::Bottom: return window->startSystemResize(Qt::BottomEdge);
    case HitTest::TopLeft: return window->startSystemResize(Qt::TopEdge | Qt::LeftEdge);
    case HitTest::TopRight: return window->startSystemResize(Qt::TopEdge | Qt::RightEdge);
    case HitTest::BottomLeft: return window->startSystemResize(Qt::BottomEdge | Qt::LeftEdge);
    case HitTest::BottomRight: return window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  }
  return false;
}

// A left press on the sizing border reaches the window system before the
// meter control sees it, as a border outside the client area would.
bool CMeterDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_meterText && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    const HitTest hit = OnNcHitTest(m_meterText->mapTo(this, press->position().toPoint()));
    if (press->button() == Qt::LeftButton && hit != HitTest::Client && StartSystemMoveOrResize(hit)) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CMeterDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StartSystemMoveOrResize(OnNcHitTest(event->position().toPoint()));
  if (event->button() == Qt::RightButton) {
    OnRButtonDown(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
  }
  event->accept();
}

void CMeterDlg::OnLButtonDown(Qt::MouseButtons, QPoint, QPoint screen) {
  g_dragging = true;
  g_dragStartRect = geometry();
  g_dragOffset = screen - g_dragStartRect.topLeft();
}

void CMeterDlg::OnMouseMove(Qt::MouseButtons, QPoint, QPoint screen) {
  if (!g_dragging) return;
  setGeometry(QRect(screen - g_dragOffset, g_dragStartRect.size()));
  raise();
}

void CMeterDlg::OnLButtonUp(Qt::MouseButtons, QPoint, QPoint) { g_dragging = false; }

void CMeterDlg::OnRButtonDown(Qt::MouseButtons, QPoint, QPoint) { ShowPopupMenu(); }

void CMeterDlg::OnShowMenu() { ShowPopupMenu(); }

void CMeterDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      BringForward();
      break;
    case QSystemTrayIcon::Context:
      ShowPopupMenu();
      break;
    default:
      break;
  }
}

void CMeterDlg::ShowPopupMenu() {
  if (!g_popupMenu) return;
  // The menu's right edge at the cursor.
  const QPoint cursor = QCursor::pos();
  QAction* chosen = g_popupMenu->exec(QPoint(cursor.x() - g_popupMenu->sizeHint().width(), cursor.y()));
  if (!chosen) return;
  // The command runs from the event loop once the menu has closed.
  const int command = chosen->data().toInt();
  QMetaObject::invokeMethod(this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
}

void CMeterDlg::RunCommand(int command) {
  switch (command) {
    case ID_MENU_OPTIONS: OnMenuOptions(); break;
    case ID_MENU_STATISTICS: OnMenuStatistics(); break;
    case ID_MENU_HELP: OnMenuHelp(); break;
    case ID_MENU_ABOUT: OnMenuAbout(); break;
    case ID_MENU_EXIT: OnMenuExit(); break;
    default: break;
  }
}

// A help page that cannot be opened (no browser, nothing that opens it) says
// so in the box of a link that cannot be opened.
void CMeterDlg::OnMenuHelp() {
  m_services.urlOpener.Open(HelpPageUrl(), [](int openError) {
    if (openError != 0) CLinkStatic::ShowOpenError(openError);
  });
}

}  // namespace flowtally
