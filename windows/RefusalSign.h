#pragma once

#include <windows.h>

#include <string>

#include "store/RefusalMark.h"

namespace flowtally::windows {

// Beside an Options control whose value in flowtally.ini was refused: a
// warning sign whose tooltip says that value and why (store::RefusalMark),
// until the user changes the control.
class RefusalSign {
 public:
  // The sign `id` of `key`'s value, made hidden in `dialog` at `x`, `y`
  // (dialog units); its words go to `tooltip`.
  RefusalSign(std::string key, HWND dialog, HWND tooltip, int id, int x, int y);

  // Shows the refused value of the sign's key, if `refused` holds one, as not
  // changed yet; hidden otherwise. Called once the control shows its value.
  void Show(const store::RefusedSettings& refused);
  // The control's value changed: it replaces the file's.
  void ControlChanged();
  // Adds the sign's refused value to `kept` while its control has not been
  // changed since Show.
  void AddKept(store::RefusedSettings& kept) const { m_mark.AddKept(kept); }

  // A tooltip for the signs of `dialog`.
  static HWND MakeTooltip(HWND dialog);

 private:
  void SetTip(const std::wstring& text);

  store::RefusalMark m_mark;
  HWND m_dialog;
  HWND m_tooltip;
  HWND m_sign;
};

}  // namespace flowtally::windows
