#include "windows/MeterLook.h"

#include <vector>

#include "meter/MeterPlacement.h"

namespace flowtally::windows {

void MakeLayered(HWND window, int alpha) {
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
  // Only the alpha counts: the colour key is not switched on.
  ::SetLayeredWindowAttributes(window, RGB(0x80, 0x80, 0x80), static_cast<BYTE>(alpha), LWA_ALPHA);
}

void ShowAtStart(HWND window, const std::optional<store::MeterPlace>& remembered, int alpha) {
  // Shown first, unseen, and moved then. A window manager (Wine on an X
  // desktop) takes the window in as it is shown, and answers the move of a
  // window it holds with where it put it; a move made before, it may report
  // back as the place its frame had for a moment, the top-left corner.
  MakeLayered(window, 0);
  ::ShowWindow(window, SW_SHOWNORMAL);
  std::vector<meter::DesktopRect> monitors;
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, RECT* rect, LPARAM found) -> BOOL {
        reinterpret_cast<std::vector<meter::DesktopRect>*>(found)->push_back(
            {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  RECT rect{};
  ::GetWindowRect(window, &rect);
  const meter::DesktopRect corner{0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
  const meter::DesktopRect place =
      meter::StartingPlace(remembered, rect.right - rect.left, rect.bottom - rect.top, monitors, corner);
  ::MoveWindow(window, place.x, place.y, place.width, place.height, TRUE);
  MakeLayered(window, alpha);
}

store::MeterPlace PlaceOf(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return {rect.left, rect.top, rect.right - rect.left};
}

void ComeForward(HWND window) {
  ::SendMessageW(::GetDesktopWindow(), WM_SYSCOMMAND, SC_HOTKEY, reinterpret_cast<LPARAM>(window));
  // Where the desktop leaves SC_HOTKEY alone (Wine), the right to the foreground of
  // the click or command that asked for it does it.
  ::SetForegroundWindow(window);
}

bool KeepWithinWidthLimit(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  if (rect.right - rect.left <= meter::kMaxMeterWidth) return false;
  ::MoveWindow(window, rect.left, rect.top, meter::kMaxMeterWidth, rect.bottom - rect.top, TRUE);
  return true;
}

}  // namespace flowtally::windows
