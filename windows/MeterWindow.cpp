#include "windows/MeterWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cstdio>

#include "capture/windows/CaptureSource.h"
#include "platform/DataFolderGuard.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "util/WideText.h"
#include "windows/AboutDlg.h"
#include "windows/DrawMeter.h"
#include "windows/HelpPage.h"
#include "windows/MeterLook.h"
#include "windows/MeterMessages.h"
#include "windows/OptionsDlg.h"
#include "windows/StatsDlg.h"

namespace flowtally::windows {

namespace {

constexpr const wchar_t* kMeterTitle = L"Flowtally";
// The data folder's fingerprint on the meter window, by which a second start
// finds the meter of its own folder.
constexpr const wchar_t* kFolderProperty = L"Flowtally.DataFolder";
constexpr UINT_PTR kRelayId = 1;
// How long a second start looks for the meter window of its folder: 3 s.
constexpr int kForwardTries = 30;
constexpr DWORD kForwardPauseMs = 100;

POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

HICON LoadMainIcon(int metricX, int metricY) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                         ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_SHARED));
}

}  // namespace

MeterWindow::MeterWindow(std::filesystem::path dataFolder, std::optional<capture::CaptureBackend> capture,
                         bool verbose)
    : m_dataFolder(std::move(dataFolder)),
      m_verbose(verbose),
      m_session(*this, meter::SessionServices{
                           // Windows' sources count IPv4 alone: only the way of counting is chosen.
                           [capture](const capture::CaptureOptions&) { return capture::MakeCaptureSource(capture); },
                           [this] { return platform::ChooseDefaultAddress(*m_hostLookup); }, m_clock,
                           platform::ApplicationName()}) {}

int MeterWindow::Run(HINSTANCE instance) {
  const INT_PTR result = ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_METER), nullptr, DialogProc,
                                           reinterpret_cast<LPARAM>(this));
  if (result == -1) {
    util::WarnSystemFailure("cannot show the meter window", ::GetLastError());
    return 1;
  }
  // However the window ended, nothing counted is lost (done already after Exit).
  m_session.FinishCounting();
  return m_session.ExitStatus();
}

bool MeterWindow::BringForward(const std::filesystem::path& dataFolder) {
  struct Search {
    HANDLE fingerprint;
    HWND found = nullptr;
  } search{reinterpret_cast<HANDLE>(static_cast<uintptr_t>(platform::DataFolderFingerprint(dataFolder)))};
  // The owner may still be starting: its window comes a moment after its mutex.
  for (int tries = 0; tries < kForwardTries && search.found == nullptr; ++tries) {
    if (tries > 0) ::Sleep(kForwardPauseMs);
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
          auto& wanted = *reinterpret_cast<Search*>(context);
          if (::GetPropW(window, kFolderProperty) != wanted.fingerprint) return TRUE;
          wanted.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
  }
  if (search.found == nullptr) return false;
  ::ShowWindow(search.found, SW_SHOWNORMAL);
  ::SetForegroundWindow(search.found);
  return true;
}

INT_PTR CALLBACK MeterWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* meter = reinterpret_cast<MeterWindow*>(lParam);
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    meter->m_window = window;
    meter->OnInitDialog();
    return TRUE;
  }
  auto* meter = reinterpret_cast<MeterWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
  return meter != nullptr ? meter->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR MeterWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TrayIcon::TaskbarCreatedMessage()) {
    m_tray->Add();
    return TRUE;
  }
  switch (message) {
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam)) ? TRUE : FALSE;
    case WM_NCHITTEST:
      ::SetWindowLongPtrW(m_window, DWLP_MSGRESULT, OnNcHitTest(lParam));
      return TRUE;
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      if (m_started) m_session.OnPlaced(PlaceOf(m_window));
      return TRUE;
    case WM_MOVE:
      if (m_started) m_session.OnPlaced(PlaceOf(m_window));
      return TRUE;
    case WM_TIMER:
      if (wParam == METER_TIMER_ID) OnTimer();
      return TRUE;
    case WM_RUN_TASKS:
      RunQueuedTasks();
      return TRUE;
    case WM_QUERYENDSESSION:
      // The session may end: what was counted so far is saved now, counting goes on.
      m_session.SaveCountedTraffic();
      ::SetWindowLongPtrW(m_window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      if (wParam != FALSE) OnEndSession();
      return TRUE;
    case WM_RBUTTONDOWN:
      ShowPopupMenu();
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(PointOf(lParam));
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return TRUE;
    case WM_TRAY_NOTIFY:
      OnTrayNotify(lParam);
      return TRUE;
    case WM_SHOW_MENU:
      ShowPopupMenu();
      return TRUE;
    case WM_DESTROY:
      ::KillTimer(m_window, METER_TIMER_ID);
      ::RemovePropW(m_window, kFolderProperty);
      if (m_popupMenu != nullptr) ::DestroyMenu(m_popupMenu);
      m_popupMenu = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

void MeterWindow::OnInitDialog() {
  ::SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadMainIcon(SM_CXICON, SM_CYICON)));
  ::SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadMainIcon(SM_CXSMICON, SM_CYSMICON)));
  // Shown nowhere (the window has no caption), but it names the window to tools.
  ::SetWindowTextW(m_window, kMeterTitle);
  ::SetPropW(m_window, kFolderProperty,
             reinterpret_cast<HANDLE>(static_cast<uintptr_t>(platform::DataFolderFingerprint(m_dataFolder))));
  m_meterText = ::GetDlgItem(m_window, IDC_METER_TEXT);
  ::SetWindowSubclass(m_meterText, RelayProc, kRelayId, reinterpret_cast<DWORD_PTR>(this));
  m_popupMenu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_METER_MENU));
  m_tray = std::make_unique<TrayIcon>(m_window);
  RECT control{};
  ::GetClientRect(m_meterText, &control);
  m_session.Start(control.right, control.bottom);
  m_started = true;
  ::SetTimer(m_window, METER_TIMER_ID, 1000, nullptr);
  m_tray->Add();
  ShowAtStart(m_window, m_session.RememberedPlace(), 200);
}

void MeterWindow::OnTimer() {
  m_session.OnTimer();
  if (m_verbose) std::fprintf(stderr, "flowtally.capture: %s\n", m_session.CaptureState().c_str());
}

void MeterWindow::Redraw() { ::InvalidateRect(m_meterText, nullptr, FALSE); }

void MeterWindow::ShowFailureBox(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(text, caption, platform::BoxIcon::Error);
}

void MeterWindow::SetToolTip(const std::string& text) { m_tray->SetTip(util::WideFromUtf8(text)); }

void MeterWindow::Notify(const std::string& summary, const std::string& body) {
  m_tray->ShowBalloon(util::WideFromUtf8(summary), util::WideFromUtf8(body));
}

void MeterWindow::EndProgram(int status) {
  ::KillTimer(m_window, METER_TIMER_ID);
  m_tray->Remove();
  ::EndDialog(m_window, status);
}

void MeterWindow::RunOnUserInterfaceThread(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
  }
  // Fails only once the window is gone, and its tasks with it.
  ::PostMessageW(m_window, WM_RUN_TASKS, 0, 0);
}

void MeterWindow::RunQueuedTasks() {
  std::deque<std::function<void()>> tasks;
  {
    const std::lock_guard<std::mutex> lock(m_tasksMutex);
    tasks.swap(m_tasks);
  }
  for (const std::function<void()>& task : tasks) task();
}

void MeterWindow::OnMenuOptions() {
  const meter::OptionsChoice current{m_session.Meter().m_localAddress, m_session.Meter().m_transparentText,
                                     m_session.Settings(), m_session.Refused()};
  if (const std::optional<meter::OptionsChoice> chosen =
          RunOptionsDialog(m_window, current, *m_adapters, *m_autostart, m_options)) {
    m_session.ApplyOptions(*chosen);
  }
}

void MeterWindow::OnEndSession() {
  // Windows ends the process once this returns: the last save happens now.
  ::KillTimer(m_window, METER_TIMER_ID);
  m_session.FinishCounting();
  m_tray->Remove();
}

void MeterWindow::PaintMeter() {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(m_meterText, &paint);
  RECT control{};
  ::GetClientRect(m_meterText, &control);
  DrawMeter(m_session.Meter(), dc, control.right, control.bottom, m_session.Settings().units);
  ::EndPaint(m_meterText, &paint);
}

bool MeterWindow::OnCommand(WORD id) {
  switch (id) {
    // Enter, Esc and a close request, and the control's clicks: the meter stays.
    case IDOK:
    case IDCANCEL:
    case IDC_METER_TEXT:
      return true;
    case ID_MENU_HELP:
      OnMenuHelp();
      return true;
    case ID_MENU_OPTIONS:
      OnMenuOptions();
      return true;
    case ID_MENU_STATISTICS:
      // Waits for the start's reading of the daily log, when it is still going on.
      RunStatsDialog(m_window, m_session.History(), m_session.Settings(), m_statistics);
      return true;
    case ID_MENU_ABOUT:
      RunAboutDialog(m_about);
      return true;
    case ID_MENU_EXIT:
      m_session.OnMenuExit();
      return true;
    default:
      return false;
  }
}

LRESULT MeterWindow::OnNcHitTest(LPARAM lParam) {
  // The client area the control leaves uncovered moves the window like a caption.
  const LRESULT hit = ::DefWindowProcW(m_window, WM_NCHITTEST, 0, lParam);
  return hit == HTCLIENT ? HTCAPTION : hit;
}

void MeterWindow::OnSize(int cx, int cy) {
  if (::IsWindow(m_meterText)) {
    RECT rect{};
    ::GetWindowRect(m_meterText, &rect);
    ::MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&rect), 2);
    ::MoveWindow(m_meterText, rect.left, rect.top, cx, cy, TRUE);
    ::InvalidateRect(m_window, nullptr, TRUE);
    if (m_started) m_session.OnSize(cx, cy);
  }
  KeepWithinWidthLimit(m_window);
}

void MeterWindow::OnTrayNotify(LPARAM mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONDOWN:
      ComeForward(m_window);
      break;
    case WM_RBUTTONDOWN:
      ShowPopupMenu();
      break;
    default:
      break;
  }
}

void MeterWindow::OnLButtonDown(POINT point) {
  m_dragging = true;
  ::SetCapture(m_window);
  ::GetWindowRect(m_window, &m_dragStartRect);
  ::ClientToScreen(m_window, &point);
  m_dragOffset = {point.x - m_dragStartRect.left, point.y - m_dragStartRect.top};
}

void MeterWindow::OnMouseMove(POINT point) {
  if (!m_dragging) return;
  ::ClientToScreen(m_window, &point);
  ::SetWindowPos(m_window, HWND_TOP, point.x - m_dragOffset.x, point.y - m_dragOffset.y,
                 m_dragStartRect.right - m_dragStartRect.left, m_dragStartRect.bottom - m_dragStartRect.top,
                 SWP_SHOWWINDOW);
}

void MeterWindow::OnLButtonUp() {
  m_dragging = false;
  ::ReleaseCapture();
}

void MeterWindow::ShowPopupMenu() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The menu closes on a click elsewhere only while its owner is in front.
  ::SetForegroundWindow(m_window);
  ::TrackPopupMenu(::GetSubMenu(m_popupMenu, 0), TPM_RIGHTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window,
                   nullptr);
  ::PostMessageW(m_window, WM_NULL, 0, 0);
}

void MeterWindow::OnMenuHelp() {
  ::ShellExecuteW(nullptr, L"open", HelpPage().c_str(), nullptr, nullptr, SW_SHOW);
}

LRESULT CALLBACK MeterWindow::RelayProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR owner) {
  auto* meter = reinterpret_cast<MeterWindow*>(owner);
  // The control shows the meter's picture, painted whole each time: no background first.
  if (message == WM_PAINT && meter->m_started) {
    meter->PaintMeter();
    return 0;
  }
  if (message == WM_ERASEBKGND && meter->m_started) return 1;
  // The control's own handling first, then the meter window's handler.
  const LRESULT result = ::DefSubclassProc(control, message, wParam, lParam);
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      meter->Handle(message, wParam, lParam);
      break;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(control, RelayProc, kRelayId);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace flowtally::windows
