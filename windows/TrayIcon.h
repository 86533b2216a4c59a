#pragma once

#include <windows.h>

#include <string>

namespace flowtally::windows {

// The meter's icon in the notification area: IDI_TRAY with the tip
// "Flowtally", its mouse messages sent to the meter window as WM_TRAY_NOTIFY.
class TrayIcon {
 public:
  explicit TrayIcon(HWND owner) : m_owner(owner) {}

  // Adds the icon; again after the taskbar was made anew (TaskbarCreated).
  // An icon that cannot be loaded says "Can't load icon" and adds nothing.
  void Add();
  void Remove();
  // The tip's text, first line "Flowtally"; the shell keeps 127 characters.
  void SetTip(const std::wstring& tip);
  // The icon's own message (a balloon) with `title` and `text`; nothing
  // while the icon is not shown.
  void ShowBalloon(const std::wstring& title, const std::wstring& text);

  // The message the shell broadcasts when the taskbar was made anew.
  static UINT TaskbarCreatedMessage();

 private:
  struct Balloon {
    const std::wstring& title;
    const std::wstring& text;
  };
  bool Notify(DWORD command, const Balloon* balloon = nullptr);

  HWND m_owner;
  std::wstring m_tip = L"Flowtally";
  bool m_added = false;
};

}  // namespace flowtally::windows
