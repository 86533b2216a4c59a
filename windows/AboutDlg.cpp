#include "windows/AboutDlg.h"

#include <windows.h>

#include <string_view>

#include "res/resource.h"
#include "util/WideText.h"
#include "windows/HelpPage.h"
#include "windows/LinkStatic.h"

namespace flowtally::windows {

namespace {

// The build's home page; empty while the project has no public page.
constexpr std::string_view kConfiguredHomePage = FLOWTALLY_HOME_PAGE;

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* link = reinterpret_cast<LinkStatic*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      link = reinterpret_cast<LinkStatic*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      HWND control = ::GetDlgItem(dialog, IDC_HOME_LINK);
      if (kConfiguredHomePage.empty()) {
        link->SetTarget(HelpPage().wstring());
        ::SetWindowTextW(control, L"Flowtally help");
      } else {
        link->SetTarget(util::WideFromUtf8(kConfiguredHomePage));
      }
      link->Attach(control);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (link == nullptr || reinterpret_cast<HWND>(lParam) != link->Window()) return FALSE;
      return reinterpret_cast<INT_PTR>(link->CtlColor(reinterpret_cast<HDC>(wParam)));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_HOME_LINK && HIWORD(wParam) == STN_CLICKED) {
        link->OnLinkClicked();
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunAboutDialog(DialogSlot& slot) {
  LinkStatic link;
  slot.Run(IDD_ABOUT, nullptr, AboutProc, reinterpret_cast<LPARAM>(&link));
}

}  // namespace flowtally::windows
