#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/DialogSlot.h"
#include "app/MeterServices.h"
#include "meter/MeterFrontEnd.h"
#include "meter/MeterPlacement.h"
#include "meter/MeterSession.h"
#include "platform/DesktopNotifier.h"

class QMenu;

namespace flowtally {

class CRelayStatic;

// Where a press on the meter window landed, as the window system's hit test names it.
enum class HitTest { Client, Caption, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// The meter window: a small frameless, translucent, always-on-top tool window
// that shows the meter control and owns the one-second timer and the tray
// icon. It is the Qt front end of the meter's session, which does the
// meter's own work.
class CMeterDlg : public QWidget, public meter::MeterFrontEnd {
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
  // The session's Exit: everything counted saved, the tray icon removed,
  // the program ended with the session's exit status.
  void OnMenuExit();
  // The session's save while counting goes on (the desktop session asking).
  void SaveCountedTraffic();
  // The end of the program that the display's end forces: the session
  // finishes, touching nothing of the window system.
  void FinishCounting();
  // 0, or kSaveFailedStatus once the last save of the run failed.
  int ExitStatus() const { return m_session.ExitStatus(); }
  // Shows the meter window, raises and activates it.
  void BringForward();

  void OnPaint();
  void UpdateTrayIcon(bool remove);

  const meter::MeterState& Meter() const { return m_session.Meter(); }
  const store::UserSettings& Settings() const { return m_session.Settings(); }
  CRelayStatic* MeterControl() const { return m_meterText; }
  QSystemTrayIcon& TrayIcon() { return m_trayIcon; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // meter::MeterFrontEnd
  void Redraw() override;
  void ShowFailureBox(const std::string& text, const std::string& caption) override;
  void SetToolTip(const std::string& text) override;
  void Notify(const std::string& summary, const std::string& body) override;
  void EndProgram(int status) override;
  void RunOnUserInterfaceThread(std::function<void()> task) override;

  // At the remembered place where it still fits on a screen, else in the
  // bottom-right corner of the primary screen's work area.
  void PlaceAtStart();
  // Tells the session where the window now is.
  void KeepPlace();
  void RunCommand(int command);
  // Starts the window system's move or resize for a non-client hit; false for the client.
  bool StartSystemMoveOrResize(HitTest hit);
  // FinishCounting, then the tray icon is removed; once.
  void FinishRun();

  MeterServices m_services;
  // The dialogs, each while it is open.
  DialogSlot m_options;
  DialogSlot m_statistics;
  DialogSlot m_about;
  QIcon m_hIcon;
  CRelayStatic* m_meterText = nullptr;
  QTimer m_timer;
  QSystemTrayIcon m_trayIcon;
  platform::DesktopNotifier m_notifier;
  meter::MeterSession m_session;
  // OnInitDialog has run: the control follows the window's size from then on.
  bool m_started = false;
  bool m_finished = false;
};

using meter::kMaxMeterWidth;

// OnSize's type for a window resized by the user or the program.
inline constexpr int kSizeRestored = 0;

// The one meter window of the process; null until its start-up.
extern CMeterDlg* g_meterWindow;
// Its popup menu, built at start-up.
extern QMenu* g_popupMenu;

// Makes the window translucent: alpha / 255 opacity.
void MakeLayered(QWidget* window, int alpha);

}  // namespace flowtally
