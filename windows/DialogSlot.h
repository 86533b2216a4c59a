#pragma once

#include <windows.h>

#include <optional>

namespace flowtally::windows {

// The place of one of the meter's dialogs while it is open. The meter's
// menu stays at hand while a dialog runs (from the tray icon, WM_SHOW_MENU,
// or the meter itself beside a box with no owner): asked for again, the
// open dialog comes forward in place of a second one.
class DialogSlot {
 public:
  // Runs the dialog `templateId` modally over `owner` with `proc`, which
  // gets `param` with its WM_INITDIALOG, as DialogBoxParamW does, and
  // returns its result. While the slot holds a dialog, that one comes
  // forward instead and the answer is none.
  std::optional<INT_PTR> Run(int templateId, HWND owner, DLGPROC proc, LPARAM param);

 private:
  static INT_PTR CALLBACK HoldingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_dialog = nullptr;
};

}  // namespace flowtally::windows
