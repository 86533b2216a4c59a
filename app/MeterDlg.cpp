#include "app/MeterDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <vector>

#include "app/DrawMeter.h"
#include "app/MeterMenu.h"
#include "app/RelayStatic.h"
#include "dialogs/DialogUnits.h"
#include "platform/HostAddress.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "res/Icons.h"
#include "res/resource.h"

namespace flowtally {

using namespace flowtally::meter;
using namespace flowtally::platform;

CMeterDlg* g_meterWindow = nullptr;
QMenu* g_popupMenu = nullptr;

namespace {

// The meter window's designed size in dialog units: the control leaves a strip
// one unit high at the bottom until the first resize.
constexpr QSize kMeterWindowUnits{167, 59};
constexpr QSize kMeterControlUnits{167, 58};

constexpr int kMeterOpacity = 200;

DesktopRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

void MakeLayered(QWidget* window, int alpha) { window->setWindowOpacity(alpha / 255.0); }

CMeterDlg::CMeterDlg(MeterServices services)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(std::move(services)),
      m_hIcon(LoadMainIcon()),
      m_meterText(new CRelayStatic(this)),
      m_notifier(m_services.notificationBus,
                 [this](const QString& summary, const QString& body) {
                   m_trayIcon.showMessage(summary, body);
                 }),
      m_session(*this, SessionServices{m_services.captureSource,
                                       [this] { return ChooseDefaultAddress(m_services.hostLookup); },
                                       m_services.clock, ApplicationName()}) {
  setObjectName("IDD_METER");
  // No caption is shown; the name tells the window apart in window lists.
  setWindowTitle("Flowtally");
  const DialogUnits units(logicalDpiX(), logicalDpiY());
  resize(units.ToPixels(kMeterWindowUnits));
  // The window manager's own sizing stops at the width limit too: a cap that
  // only answers each resize can be overtaken by the next step of a border drag.
  setMaximumWidth(kMaxMeterWidth);
  m_meterText->setGeometry(QRect(QPoint(0, 0), units.ToPixels(kMeterControlUnits)));
  m_meterText->installEventFilter(this);
  // A child named by its identifier, so that tests driving the ticks by hand find it.
  m_timer.setParent(this);
  m_timer.setObjectName("METER_TIMER_ID");
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(METER_TIMER_ID); });
  connect(&m_trayIcon, &QSystemTrayIcon::activated, this, &CMeterDlg::OnTrayNotify);
  // However the event loop ends, nothing counted is lost.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &CMeterDlg::FinishRun);
}

CMeterDlg::~CMeterDlg() {
  if (g_meterWindow == this) g_meterWindow = nullptr;
  g_popupMenu = nullptr;
}

bool CMeterDlg::OnInitDialog() {
  setWindowIcon(m_hIcon);
  g_meterWindow = this;
  m_meterText->m_owner = this;
  g_popupMenu = BuildMeterMenu(this);
  m_session.Start(m_meterText->width(), m_meterText->height());
  m_timer.start();
  MakeLayered(this, kMeterOpacity);
  UpdateTrayIcon(false);
  m_started = true;
  PlaceAtStart();
  return true;
}

void CMeterDlg::PlaceAtStart() {
  std::vector<DesktopRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(RectOf(screen->geometry()));
  const DesktopRect place = StartingPlace(m_session.RememberedPlace(), width(), height(), screens,
                                          RectOf(QGuiApplication::primaryScreen()->availableGeometry()));
  if (place.width != width()) {
    // A hidden window gets no resize event until it is shown; the control follows now.
    resize(place.width, height());
    OnSize(kSizeRestored, place.width, height());
  }
  move(place.x, place.y);
}

void CMeterDlg::OnTimer(int /*timerId*/) {
  m_session.OnTimer();
  if (lcCapture().isInfoEnabled()) qCInfo(lcCapture).noquote() << QString::fromStdString(m_session.CaptureState());
}

void CMeterDlg::OnPaint() {
  DrawMeter(m_session.Meter(), *m_meterText, m_meterText->size(), Settings().units);
}

void CMeterDlg::Redraw() { m_meterText->update(); }

void CMeterDlg::ShowFailureBox(const std::string& text, const std::string& caption) {
  ShowMessageBox(text, caption, BoxIcon::Error);
}

void CMeterDlg::SetToolTip(const std::string& text) { m_trayIcon.setToolTip(QString::fromStdString(text)); }

void CMeterDlg::Notify(const std::string& summary, const std::string& body) {
  m_notifier.Notify(QString::fromStdString(summary), QString::fromStdString(body));
}

void CMeterDlg::EndProgram(int status) {
  FinishRun();
  QCoreApplication::exit(status);
}

void CMeterDlg::RunOnUserInterfaceThread(std::function<void()> task) {
  // Queued on this window: dropped when it goes first.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void CMeterDlg::UpdateTrayIcon(bool remove) {
  const QIcon icon = LoadTrayIcon();
  if (icon.isNull()) {
    ShowMessageBox(tr("Can't load icon").toStdString(), ApplicationName(), BoxIcon::None);
    return;
  }
  if (remove) {
    m_trayIcon.hide();
    return;
  }
  m_trayIcon.setIcon(icon);
  m_trayIcon.show();
}

void CMeterDlg::OnMenuExit() { m_session.OnMenuExit(); }

void CMeterDlg::FinishRun() {
  if (m_finished) return;
  FinishCounting();
  UpdateTrayIcon(true);
}

void CMeterDlg::FinishCounting() {
  m_finished = true;
  m_timer.stop();
  m_session.FinishCounting();
}

void CMeterDlg::SaveCountedTraffic() { m_session.SaveCountedTraffic(); }

void CMeterDlg::BringForward() {
  show();
  raise();
  activateWindow();
}

// Enter, Esc and close requests leave the meter open: only Exit ends it.
void CMeterDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

void CMeterDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace flowtally
