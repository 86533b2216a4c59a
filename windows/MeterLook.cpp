#include "windows/MeterLook.h"

#include "meter/MeterPlacement.h"

namespace flowtally::windows {

void MakeLayered(HWND window, int alpha) {
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
  // Only the alpha counts: the colour key is not switched on.
  ::SetLayeredWindowAttributes(window, RGB(0x80, 0x80, 0x80), static_cast<BYTE>(alpha), LWA_ALPHA);
}

void PlaceAtScreenCorner(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  const int x = ::GetSystemMetrics(SM_CXFULLSCREEN) - rect.left - rect.right;
  const int y = ::GetSystemMetrics(SM_CYFULLSCREEN) - rect.top - rect.bottom;
  ::MoveWindow(window, x, y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

bool KeepWithinWidthLimit(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  if (rect.right - rect.left <= meter::kMaxMeterWidth) return false;
  ::MoveWindow(window, rect.left, rect.top, meter::kMaxMeterWidth, rect.bottom - rect.top, TRUE);
  return true;
}

}  // namespace flowtally::windows
