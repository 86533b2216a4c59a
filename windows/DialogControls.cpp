#include "windows/DialogControls.h"

namespace flowtally::windows {

HWND AddControl(HWND dialog, const ControlTemplate& control) {
  const RECT place = PixelsOf(dialog, control.x, control.y, control.width, control.height);
  HWND made = ::CreateWindowExW(control.exStyle, control.className, control.text,
                                WS_CHILD | WS_VISIBLE | control.style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                ::GetModuleHandleW(nullptr), nullptr);
  if (made != nullptr) ::SendMessageW(made, WM_SETFONT, ::SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  return made;
}

RECT PixelsOf(HWND dialog, int x, int y, int width, int height) {
  RECT units{x, y, width, height};
  ::MapDialogRect(dialog, &units);
  return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

void MoveControlTo(HWND dialog, int id, int x, int y) {
  const RECT place = PixelsOf(dialog, x, y, 0, 0);
  ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSize(HWND dialog, int width, int height) {
  RECT outer = PixelsOf(dialog, 0, 0, width, height);
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  ::SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Grown, it may reach beyond the screen's edge.
  ::SendMessageW(dialog, DM_REPOSITION, 0, 0);
}

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace flowtally::windows
