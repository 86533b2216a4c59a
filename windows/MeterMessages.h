#pragma once

#include <windows.h>

namespace flowtally::windows {

// The meter window's own messages: the tray icon's mouse messages, and the
// one that opens the popup menu at the cursor, sent from anywhere.
inline constexpr UINT WM_TRAY_NOTIFY = 0xB124;
inline constexpr UINT WM_SHOW_MENU = WM_USER + 1;

}  // namespace flowtally::windows
