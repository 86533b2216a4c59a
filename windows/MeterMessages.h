#pragma once

#include <windows.h>

namespace flowtally::windows {

// The meter window's own messages: the tray icon's mouse messages, the one
// that opens the popup menu at the cursor, sent from anywhere, and the one
// that has it run the tasks other threads queued for it.
inline constexpr UINT WM_TRAY_NOTIFY = 0xB124;
inline constexpr UINT WM_SHOW_MENU = WM_USER + 1;
inline constexpr UINT WM_RUN_TASKS = WM_APP + 1;

}  // namespace flowtally::windows
