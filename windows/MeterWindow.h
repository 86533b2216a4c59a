#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>

#include "windows/TrayIcon.h"

namespace flowtally::windows {

// The meter window: the IDD_METER template run as the program's modal loop.
// Its handlers keep to the window itself and call small functions for the
// rest, so that what the meter counts and shows can be plugged in beneath.
class MeterWindow {
 public:
  explicit MeterWindow(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

  // Shows the meter until Exit; returns the program's exit status.
  int Run(HINSTANCE instance);

  // The meter of `dataFolder` already running, brought forward; false when
  // there is none to be found.
  static bool BringForward(const std::filesystem::path& dataFolder);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK RelayProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR owner);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void OnInitDialog();
  bool OnCommand(WORD id);
  LRESULT OnNcHitTest(LPARAM lParam);
  void OnSize(int cx, int cy);
  void OnTrayNotify(LPARAM mouseMessage);
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp();
  void OnMenuHelp();
  void OnMenuExit();
  void ShowPopupMenu();

  std::filesystem::path m_dataFolder;
  HWND m_window = nullptr;
  HWND m_meterText = nullptr;
  HMENU m_popupMenu = nullptr;
  std::unique_ptr<TrayIcon> m_tray;
  bool m_dragging = false;
  RECT m_dragStartRect{};
  POINT m_dragOffset{};
};

}  // namespace flowtally::windows
