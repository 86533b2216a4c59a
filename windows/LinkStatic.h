#pragma once

#include <windows.h>

#include <string>

namespace flowtally::windows {

// A static text that is a web link: underlined, in link colours, with a hand
// cursor and its target as tooltip. While the mouse is over it, it holds the
// mouse and shows the highlight colour; a click opens the target with the
// shell: visited colour on success, a beep and a box on failure.
// The dialog attaches it to its template's control and passes it the
// control's colour requests (CtlColor) and clicks (OnLinkClicked).
class LinkStatic {
 public:
  LinkStatic();
  ~LinkStatic();
  LinkStatic(const LinkStatic&) = delete;
  LinkStatic& operator=(const LinkStatic&) = delete;

  // Before Attach only stores the target.
  void SetTarget(const std::wstring& url);
  // Takes the control over: an empty target becomes its text, an empty text
  // its target; the font is underlined, the size fitted to the text, the hand
  // cursor and the tooltip set.
  void Attach(HWND control);

  HWND Window() const { return m_window; }
  // The colour request of the control: its text colour now, no background.
  HBRUSH CtlColor(HDC dc) const;
  void OnLinkClicked();

 private:
  static LRESULT CALLBACK SubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
  void FitToText();
  void LoadHandCursor();
  void OnMouseMove(POINT point);
  void Redraw();

  const COLORREF m_normalColor = RGB(0, 0, 238);
  const COLORREF m_visitedColor = RGB(85, 26, 139);
  const COLORREF m_hoverColor;
  bool m_hover = false;
  bool m_visited = false;
  bool m_underline = true;
  bool m_fitToText = true;
  std::wstring m_url;
  HWND m_window = nullptr;
  HFONT m_font = nullptr;
  HCURSOR m_handCursor = nullptr;
  HWND m_tooltip = nullptr;
};

}  // namespace flowtally::windows
