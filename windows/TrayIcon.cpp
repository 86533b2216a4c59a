#include "windows/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/MessageBox.h"
#include "res/resource.h"
#include "windows/MeterMessages.h"

namespace flowtally::windows {

namespace {

// `text` into the fixed field `field`, cut to its size with the final NUL.
template <size_t N>
void CopyCut(const std::wstring& text, wchar_t (&field)[N]) {
  const size_t kept = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), kept, field);
  field[kept] = L'\0';
}

}  // namespace

bool TrayIcon::Notify(DWORD command, const Balloon* balloon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = m_owner;
  data.uID = TRAY_ICON_ID;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_TRAY_NOTIFY;
  data.hIcon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
  if (data.hIcon == nullptr) {
    platform::ShowMessageBox("Can't load icon", platform::ApplicationName(), platform::BoxIcon::None);
    return false;
  }
  CopyCut(m_tip, data.szTip);
  if (balloon != nullptr) {
    data.uFlags |= NIF_INFO;
    data.dwInfoFlags = NIIF_INFO;
    CopyCut(balloon->title, data.szInfoTitle);
    CopyCut(balloon->text, data.szInfo);
  }
  const bool done = ::Shell_NotifyIconW(command, &data) != FALSE;
  ::DestroyIcon(data.hIcon);
  return done;
}

void TrayIcon::Add() { m_added = Notify(NIM_ADD); }

void TrayIcon::Remove() {
  if (m_added) Notify(NIM_DELETE);
  m_added = false;
}

void TrayIcon::SetTip(const std::wstring& tip) {
  m_tip = tip;
  if (m_added) Notify(NIM_MODIFY);
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
  const Balloon balloon{title, text};
  if (m_added) Notify(NIM_MODIFY, &balloon);
}

UINT TrayIcon::TaskbarCreatedMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

}  // namespace flowtally::windows
