#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "app/MeterServices.h"
#include "capture/CaptureWorker.h"
#include "meter/MeterState.h"
#include "meter/UsageWatch.h"
#include "platform/DesktopNotifier.h"
#include "store/DayLogSaver.h"

class QMenu;

namespace flowtally {

class CRelayStatic;

// Where a press on the meter window landed, as the window system's hit test names it.
enum class HitTest { Client, Caption, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// The meter window: a small frameless, translucent, always-on-top tool window
// that shows the meter control and owns MeterState, the capture worker, the
// one-second timer and the tray icon.
class CMeterDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CMeterDlg(MeterServices services);
  ~CMeterDlg() override;

  // The start-up sequence; returns true.
  bool OnInitDialog();

  // The one-second tick.
  void OnTimer(int timerId);
  // A new client size: the control follows, the geometry and scales are
  // recomputed, and a window wider than 1000 px is set back to 1000 px.
  void OnSize(int type, int cx, int cy);
  HitTest OnNcHitTest(QPoint point) const;

  // Mouse input, mostly relayed by the meter control; `point` is in client
  // coordinates, `screen` the same point on the screen.
  void OnRButtonDown(Qt::MouseButtons flags, QPoint point, QPoint screen);
  void OnLButtonDown(Qt::MouseButtons flags, QPoint point, QPoint screen);
  void OnLButtonUp(Qt::MouseButtons flags, QPoint point, QPoint screen);
  void OnMouseMove(Qt::MouseButtons flags, QPoint point, QPoint screen);
  void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
  void OnShowMenu();
  void ShowPopupMenu();

  void OnMenuOptions();
  void OnMenuStatistics();
  void OnMenuHelp();
  void OnMenuAbout();
  // Stops the worker, folds and saves everything counted, removes the tray
  // icon and ends the program: with status 0, or kSaveFailedStatus when the
  // last save failed (said on standard error, never in a box).
  void OnMenuExit();
  // Folds the totals of the ticks so far into the daily log and saves it,
  // while counting goes on (the desktop session asking to save its data).
  // What the worker counted since the last tick stays for the next sample.
  void SaveCountedTraffic();
  // The end of the program that the display's end forces: stops the worker
  // and saves everything counted, touching nothing of the window system.
  void FinishCounting();
  // 0, or kSaveFailedStatus once the last save of the run failed.
  int ExitStatus() const { return m_exitStatus; }
  // Shows the meter window, raises and activates it.
  void BringForward();

  void OnPaint();
  void UpdateTrayIcon(bool remove);

  const meter::MeterState& Meter() const { return m_state; }
  const store::UserSettings& Settings() const { return m_usage.Settings(); }
  CRelayStatic* MeterControl() const { return m_meterText; }
  QSystemTrayIcon& TrayIcon() { return m_trayIcon; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadSettings();
  void SaveSettings();
  void LoadDayTable();
  void FoldAndSave();
  void PlaceAtBottomRight();
  void RunCommand(int command);
  // Starts the window system's move or resize for a non-client hit; false for the client.
  bool StartSystemMoveOrResize(HitTest hit);
  void ReportCaptureSetupFailure(int error);
  // (Re)starts the capture worker on the watched address, counting IPv6 as
  // flowtally.ini says.
  void StartCapture();
  // FinishCounting, then the tray icon is removed; once.
  void FinishRun();

  MeterServices m_services;
  meter::MeterState m_state;
  QIcon m_hIcon;
  CRelayStatic* m_meterText = nullptr;
  QTimer m_timer;
  QSystemTrayIcon m_trayIcon;
  // countIpv6 as the capture worker started last took it; its thread reads it.
  std::atomic<bool> m_countIpv6{false};
  capture::CaptureWorker m_capture;
  store::DayLogSaver m_daySaver;
  platform::DesktopNotifier m_notifier;
  // The tooltip's figures and the data limit's alerts; holds flowtally.ini's settings.
  meter::UsageWatch m_usage;
  // OnInitDialog has run: the control follows the window's size from then on.
  bool m_started = false;
  bool m_finished = false;
  int m_exitStatus = 0;
};

// The exit status when the last save failed.
inline constexpr int kSaveFailedStatus = 1;

// The meter window is never wider than this.
inline constexpr int kMaxMeterWidth = 1000;

// The one meter window of the process; null until its start-up.
extern CMeterDlg* g_meterWindow;
// Its popup menu, built at start-up.
extern QMenu* g_popupMenu;

// Makes the window translucent: alpha / 255 opacity.
void MakeLayered(QWidget* window, int alpha);

}  // namespace flowtally
