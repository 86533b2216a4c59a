#include "app/MeterDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>

#include "app/MeterMenu.h"
#include "app/RelayStatic.h"
#include "capture/SetupFailure.h"
#include "dialogs/DialogUnits.h"
#include "meter/CaptureStateLine.h"
#include "meter/DrawMeter.h"
#include "meter/Sampling.h"
#include "meter/TrayToolTip.h"
#include "platform/HostAddress.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "res/Icons.h"
#include "res/resource.h"
#include "store/AtomicFile.h"
#include "store/DataFolder.h"
#include "store/Diagnostic.h"
#include "store/SettingsFile.h"
#include "store/UserSettingsFile.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

CMeterDlg* g_meterWindow = nullptr;
QMenu* g_popupMenu = nullptr;

namespace {

// The meter window's designed size in dialog units: the control leaves a strip
// one unit high at the bottom until the first resize.
constexpr QSize kMeterWindowUnits{167, 59};
constexpr QSize kMeterControlUnits{167, 58};

constexpr int kMeterOpacity = 200;

}  // namespace

void MakeLayered(QWidget* window, int alpha) { window->setWindowOpacity(alpha / 255.0); }

CMeterDlg::CMeterDlg(MeterServices services)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(std::move(services)),
      m_hIcon(LoadMainIcon()),
      m_meterText(new CRelayStatic(this)),
      m_capture(m_state,
                [this] { return m_services.captureSource(CaptureOptions{m_countIpv6.load()}); },
                [this](int error) { ReportCaptureSetupFailure(error); }),
      m_daySaver(g_dayTable, m_services.clock, GetDataFolder() / kDayLogFileName,
                 [] { ShowMessageBox(kSaveFailureText, kSaveFailureCaption, BoxIcon::Error); }),
      m_notifier(m_services.notificationBus,
                 [this](const QString& summary, const QString& body) {
                   m_trayIcon.showMessage(summary, body);
                 }),
      m_usage(m_services.clock, [this](const LimitAlert& alert) {
        m_notifier.Notify(QString::fromStdString(alert.summary), QString::fromStdString(alert.body));
      }) {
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
  m_trayIcon.setToolTip(QString::fromStdString(TrayToolTip(0, 0)));
  connect(&m_trayIcon, &QSystemTrayIcon::activated, this, &CMeterDlg::OnTrayNotify);
  // However the event loop ends, nothing counted is lost.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &CMeterDlg::FinishRun);
}

CMeterDlg::~CMeterDlg() {
  m_capture.Stop();
  if (g_meterWindow == this) g_meterWindow = nullptr;
  g_popupMenu = nullptr;
}

bool CMeterDlg::OnInitDialog() {
  setWindowIcon(m_hIcon);
  g_meterWindow = this;
  m_state.m_drawEnabled = 1;
  g_saveCountdown = kTicksPerSave;
  m_meterText->m_owner = this;
  SetMeterGeometry(m_state, m_meterText->width(), m_meterText->height());
  ClearMeterState(m_state);
  g_popupMenu = BuildMeterMenu(this);
  LoadSettings();
  LoadDayTable();
  m_state.m_downloadScale = m_state.m_uploadScale = 1.0f;
  if (m_state.m_localAddress == 0) {
    m_state.m_localAddress = ChooseDefaultAddress(m_services.hostLookup);
  }
  StartCapture();
  m_timer.start();
  MakeLayered(this, kMeterOpacity);
  UpdateTrayIcon(false);
  PlaceAtBottomRight();
  m_started = true;
  return true;
}

void CMeterDlg::StartCapture() {
  // Taken by each source the worker makes: the locked filter of its socket
  // passes IPv6 or not, so a change needs a new worker.
  m_countIpv6 = m_usage.Settings().countIpv6;
  m_capture.Start();
}

void CMeterDlg::PlaceAtBottomRight() {
  const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
  move(workArea.right() + 1 - width(), workArea.bottom() + 1 - height());
}

void CMeterDlg::OnTimer(int /*timerId*/) {
  // Where the kernel counts, its counts join the second now ending.
  m_capture.TakeCountedInKernel();
  TakeSample(m_state);
  // Midnight: what was counted until now stays on the day now ended.
  if (m_daySaver.FoldAtDateChange(m_state.m_unsavedDownload, m_state.m_unsavedUpload)) m_usage.TableChanged();
  m_meterText->update();
  const TrafficSummary traffic = m_usage.Tick(m_state, g_dayTable);
  const QString toolTip =
      QString::fromStdString(TrayToolTip(m_capture.Dropped(), m_capture.SetupError(), traffic));
  if (toolTip != m_trayIcon.toolTip()) m_trayIcon.setToolTip(toolTip);
  if (lcCapture().isInfoEnabled()) {
    qCInfo(lcCapture).noquote() << QString::fromStdString(CaptureStateLine(
        m_state.m_localAddress, static_cast<uint64_t>(m_state.m_downloadHistory.back()),
        static_cast<uint64_t>(m_state.m_uploadHistory.back()), m_capture.Dropped(), m_capture.SetupError(),
        m_capture.Backend()));
  }
  if (CountDownToSave(g_saveCountdown)) {
    FoldAndSave();
  } else {
    m_daySaver.ReportEndedWrite();
  }
}

void CMeterDlg::OnPaint() { DrawMeter(m_state, *m_meterText, m_meterText->size()); }

void CMeterDlg::LoadSettings() {
  const std::filesystem::path folder = GetDataFolder();
  CreateDataFolder(folder);
  RemoveStaleTemporaries(folder / kSettingsFileName);
  const StoredSettings settings = ReadSettingsFile(folder / kSettingsFileName);
  m_state.m_localAddress = settings.address;
  m_state.m_transparentText = settings.transparentText;
  m_usage.SetSettings(ReadUserSettings(folder / kUserSettingsFileName));
}

void CMeterDlg::SaveSettings() {
  const std::filesystem::path folder = GetDataFolder();
  const StoredSettings settings{m_state.m_localAddress, m_state.m_transparentText};
  const bool designedSaved = !WriteSettingsFile(folder / kSettingsFileName, settings);
  const bool othersSaved = !WriteUserSettings(folder / kUserSettingsFileName, m_usage.Settings());
  // One box for both files: they are saved together.
  if (!designedSaved || !othersSaved) ShowMessageBox(kSaveFailureText, kSaveFailureCaption, BoxIcon::Error);
}

void CMeterDlg::LoadDayTable() {
  CreateDataFolder(GetDataFolder());
  m_daySaver.Load();
  m_usage.TableChanged();
}

void CMeterDlg::FoldAndSave() {
  m_daySaver.FoldAndSave(m_state.m_unsavedDownload, m_state.m_unsavedUpload);
  m_usage.TableChanged();
}

void CMeterDlg::ReportCaptureSetupFailure(int error) {
  // Called on the worker thread: the box belongs to the user-interface thread.
  QMetaObject::invokeMethod(
      this,
      [error] {
        ShowMessageBox(kCaptureSetupFailureText, CaptureSetupFailureCaption(error),
                       BoxIcon::Error);
      },
      Qt::QueuedConnection);
}

void CMeterDlg::UpdateTrayIcon(bool remove) {
  const QIcon icon = LoadTrayIcon();
  if (icon.isNull()) {
    ShowMessageBox("Can't load icon", ApplicationName(), BoxIcon::None);
    return;
  }
  if (remove) {
    m_trayIcon.hide();
    return;
  }
  m_trayIcon.setIcon(icon);
  m_trayIcon.show();
}

void CMeterDlg::OnMenuExit() {
  FinishRun();
  QCoreApplication::exit(m_exitStatus);
}

void CMeterDlg::FinishRun() {
  if (m_finished) return;
  FinishCounting();
  UpdateTrayIcon(true);
}

void CMeterDlg::FinishCounting() {
  if (m_finished) return;
  m_finished = true;
  m_timer.stop();
  m_capture.Stop();
  TakePendingIntoUnsaved(m_state);
  // Nobody may be asked anything now: the session or the user is ending the program.
  if (const std::error_code error = m_daySaver.FinishSaving(m_state.m_unsavedDownload,
                                                            m_state.m_unsavedUpload)) {
    const std::string file = (GetDataFolder() / kDayLogFileName).string();
    SayDiagnostic(ApplicationName() + ": Can't save " + file + ": " + error.message());
    m_exitStatus = kSaveFailedStatus;
  }
}

void CMeterDlg::SaveCountedTraffic() { FoldAndSave(); }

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
