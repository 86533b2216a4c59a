#pragma once

#include <windows.h>

#include <string>

namespace flowtally::windows {

// A control a running dialog makes for itself, stated as a template states
// one: its identifier (-1: none), class, text, style (WS_CHILD and
// WS_VISIBLE besides) and place in dialog units.
struct ControlTemplate {
  int id;
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  int x, y, width, height;
  DWORD exStyle = 0;
};

// Makes `control` in `dialog`, in the dialog's font, after the controls made
// before it: the tab order goes on in the order they are made.
HWND AddControl(HWND dialog, const ControlTemplate& control);

// Dialog units as pixels of `dialog`'s font, each of place and size
// converted alone, as the dialog manager places a template's control.
RECT PixelsOf(HWND dialog, int x, int y, int width, int height);

// Moves the control `id` to `x`, `y` in dialog units, keeping its size.
void MoveControlTo(HWND dialog, int id, int x, int y);

// Gives `dialog` a client area of `width` x `height` dialog units, kept on
// the desktop.
void SetClientSize(HWND dialog, int width, int height);

// The text of a control of this program's.
std::wstring TextOf(HWND control);

}  // namespace flowtally::windows
