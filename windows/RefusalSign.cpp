#include "windows/RefusalSign.h"

#include <commctrl.h>

#include "util/WideText.h"
#include "windows/DialogControls.h"

namespace flowtally::windows {

namespace {

// A small sign, scaled to its place.
constexpr int kSignUnits = 10;
// The tooltip breaks its words into lines this wide.
constexpr int kTipWidth = 320;

}  // namespace

RefusalSign::RefusalSign(std::string key, HWND dialog, HWND tooltip, int id, int x, int y)
    : m_mark(std::move(key)), m_dialog(dialog), m_tooltip(tooltip) {
  // SS_NOTIFY: the sign takes the pointer, which its tooltip waits for.
  m_sign = AddControl(dialog, {id, L"Static", L"", SS_ICON | SS_REALSIZECONTROL | SS_NOTIFY, x, y, kSignUnits,
                               kSignUnits});
  ::ShowWindow(m_sign, SW_HIDE);
  const auto icon = static_cast<HICON>(::LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  ::SendMessageW(m_sign, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

HWND RefusalSign::MakeTooltip(HWND dialog) {
  HWND tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
  return tooltip;
}

void RefusalSign::Show(const store::RefusedSettings& refused) {
  m_mark.Show(refused);
  SetTip(util::WideFromUtf8(m_mark.Text()));
  ::ShowWindow(m_sign, m_mark.Noted() ? SW_SHOWNA : SW_HIDE);
}

void RefusalSign::ControlChanged() {
  m_mark.ControlChanged();
  SetTip({});
  ::ShowWindow(m_sign, SW_HIDE);
}

void RefusalSign::SetTip(const std::wstring& text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(m_sign);
  ::SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (text.empty()) return;
  std::wstring words = text;
  tool.lpszText = words.data();
  ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace flowtally::windows
