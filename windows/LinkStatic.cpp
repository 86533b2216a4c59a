#include "windows/LinkStatic.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "platform/MessageBox.h"
#include "platform/OpenErrorText.h"

namespace flowtally::windows {

namespace {

constexpr UINT_PTR kLinkSubclass = 1;
constexpr UINT_PTR kToolId = 1;

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

LinkStatic::LinkStatic() : m_hoverColor(::GetSysColor(COLOR_HIGHLIGHT)) {}

LinkStatic::~LinkStatic() {
  if (m_tooltip != nullptr) ::DestroyWindow(m_tooltip);
  if (m_font != nullptr) ::DeleteObject(m_font);
  if (m_handCursor != nullptr) ::DestroyCursor(m_handCursor);
}

void LinkStatic::SetTarget(const std::wstring& url) {
  m_url = url;
  if (m_window == nullptr) return;
  FitToText();
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_window;
  tool.uId = kToolId;
  tool.lpszText = m_url.data();
  ::SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void LinkStatic::Attach(HWND control) {
  m_window = control;
  ::SetWindowLongPtrW(control, GWL_STYLE, ::GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);
  if (m_url.empty()) m_url = WindowText(control);
  if (WindowText(control).empty()) ::SetWindowTextW(control, m_url.c_str());
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  font.lfUnderline = m_underline ? TRUE : FALSE;
  m_font = ::CreateFontIndirectW(&font);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  FitToText();
  LoadHandCursor();
  m_tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, nullptr, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tooltip follows the link's mouse messages itself.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = control;
  tool.uId = kToolId;
  ::GetClientRect(control, &tool.rect);
  tool.lpszText = m_url.data();
  ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SetWindowSubclass(control, SubclassProc, kLinkSubclass, reinterpret_cast<DWORD_PTR>(this));
}

HBRUSH LinkStatic::CtlColor(HDC dc) const {
  ::SetTextColor(dc, m_hover ? m_hoverColor : m_visited ? m_visitedColor : m_normalColor);
  ::SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void LinkStatic::OnLinkClicked() {
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", m_url.c_str(), nullptr, nullptr, SW_SHOW));
  m_visited = result > 32;
  if (m_visited) {
    Redraw();
    return;
  }
  ::MessageBeep(MB_ICONEXCLAMATION);
  platform::ShowMessageBox(OpenFailureMessage(static_cast<int>(result)), platform::ApplicationName(),
                           platform::BoxIcon::Exclamation);
}

void LinkStatic::FitToText() {
  if (m_window == nullptr || !m_fitToText) return;
  RECT rect{};
  ::GetWindowRect(m_window, &rect);
  if (HWND parent = ::GetParent(m_window); parent != nullptr) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  const std::wstring text = WindowText(m_window);
  HDC dc = ::GetDC(m_window);
  HGDIOBJ previous = ::SelectObject(dc, m_font);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(dc, previous);
  ::ReleaseDC(m_window, dc);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_STYLE));
  if ((style & SS_CENTERIMAGE) != 0) {
    const LONG shrink = (rect.bottom - rect.top - extent.cy) / 2;
    rect.top += shrink;
    rect.bottom -= shrink;
  } else {
    rect.bottom = rect.top + extent.cy;
  }
  const DWORD alignment = style & SS_TYPEMASK;
  if (alignment == SS_CENTER) {
    const LONG shrink = (rect.right - rect.left - extent.cx) / 2;
    rect.left += shrink;
    rect.right -= shrink;
  } else if (alignment == SS_RIGHT) {
    rect.left = rect.right - extent.cx;
  } else {
    rect.right = rect.left + extent.cx;
  }
  ::SetWindowPos(m_window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
}

void LinkStatic::LoadHandCursor() {
  if (m_handCursor != nullptr) return;
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const std::wstring helpProgram = std::wstring(folder) + L"\\winhlp32.exe";
    // Read as data: only its cursor is wanted, none of its code.
    if (HMODULE module = ::LoadLibraryExW(helpProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); module != nullptr) {
      if (HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(106)); cursor != nullptr) {
        m_handCursor = static_cast<HCURSOR>(::CopyIcon(cursor));
      }
      ::FreeLibrary(module);
    }
  }
  // Systems without that program have a hand of their own.
  if (m_handCursor == nullptr) {
    m_handCursor = static_cast<HCURSOR>(::CopyIcon(::LoadCursorW(nullptr, IDC_HAND)));
  }
}

void LinkStatic::OnMouseMove(POINT point) {
  if (m_hover) {
    RECT client{};
    ::GetClientRect(m_window, &client);
    if (::PtInRect(&client, point)) return;
    m_hover = false;
    ::ReleaseCapture();
    Redraw();
    return;
  }
  m_hover = true;
  Redraw();
  // Held until the pointer leaves, so that the move out of it comes here too.
  ::SetCapture(m_window);
}

void LinkStatic::Redraw() {
  // The link has no background of its own: the dialog's under it is redrawn too.
  HWND parent = ::GetParent(m_window);
  RECT rect{};
  ::GetWindowRect(m_window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  ::RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

LRESULT CALLBACK LinkStatic::SubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  auto* link = reinterpret_cast<LinkStatic*>(self);
  switch (message) {
    case WM_SETCURSOR:
      if (link->m_handCursor == nullptr) break;
      ::SetCursor(link->m_handCursor);
      return TRUE;
    case WM_MOUSEMOVE: {
      const LRESULT result = ::DefSubclassProc(control, message, wParam, lParam);
      link->OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(control, SubclassProc, kLinkSubclass);
      link->m_window = nullptr;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace flowtally::windows
