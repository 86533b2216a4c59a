#pragma once

#include <windows.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/rules/CaptureOptions.h"
#include "meter/MeterFrontEnd.h"
#include "meter/MeterSession.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"
#include "platform/HostAddress.h"
#include "store/Clock.h"
#include "windows/DialogSlot.h"
#include "windows/TrayIcon.h"

namespace flowtally::windows {

// The meter window: the IDD_METER template run as the program's modal loop,
// the Win32 front end of the meter's session. Its handlers keep to the
// window itself and hand the meter's work (start-up, tick, saving, the end)
// to the session.
class MeterWindow final : public meter::MeterFrontEnd {
 public:
  // Counting with `capture` alone when one is named; `verbose`: the
  // capture's state said on standard error at each tick (--verbose).
  MeterWindow(std::filesystem::path dataFolder, std::optional<capture::CaptureBackend> capture, bool verbose);

  // Shows the meter until Exit or the end of the Windows session, which save
  // what was counted; returns the program's exit status.
  int Run(HINSTANCE instance);

  // The session's calls.
  void Redraw() override;
  void ShowFailureBox(const std::string& text, const std::string& caption) override;
  void SetToolTip(const std::string& text) override;
  void Notify(const std::string& summary, const std::string& body) override;
  void EndProgram(int status) override;
  void RunOnUserInterfaceThread(std::function<void()> task) override;

  // The meter of `dataFolder` already running, brought forward; false when
  // there is none to be found.
  static bool BringForward(const std::filesystem::path& dataFolder);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK RelayProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR owner);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void OnInitDialog();
  void OnTimer();
  bool OnCommand(WORD id);
  LRESULT OnNcHitTest(LPARAM lParam);
  void OnSize(int cx, int cy);
  void OnTrayNotify(LPARAM mouseMessage);
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp();
  void OnMenuHelp();
  void OnMenuOptions();
  void OnEndSession();
  void RunQueuedTasks();
  void PaintMeter();
  void ShowPopupMenu();

  std::filesystem::path m_dataFolder;
  bool m_verbose = false;
  HWND m_window = nullptr;
  HWND m_meterText = nullptr;
  HMENU m_popupMenu = nullptr;
  // The dialogs, each while it is open.
  DialogSlot m_options;
  DialogSlot m_statistics;
  DialogSlot m_about;
  std::unique_ptr<TrayIcon> m_tray;
  bool m_dragging = false;
  RECT m_dragStartRect{};
  POINT m_dragOffset{};
  bool m_started = false;
  store::SystemClock m_clock;
  std::unique_ptr<platform::HostAddressLookup> m_hostLookup = platform::MakeSystemHostLookup();
  std::unique_ptr<platform::AdapterTable> m_adapters = platform::MakeSystemAdapterTable();
  std::unique_ptr<platform::AutostartStore> m_autostart = platform::MakeRunKeyAutostartStore();
  // What other threads asked the window to run; the posted WM_RUN_TASKS runs them.
  std::mutex m_tasksMutex;
  std::deque<std::function<void()>> m_tasks;
  // Last, so that it stops its worker, whose failures queue tasks, first.
  meter::MeterSession m_session;
};

}  // namespace flowtally::windows
