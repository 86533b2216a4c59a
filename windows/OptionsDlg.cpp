#include "windows/OptionsDlg.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "res/resource.h"
#include "util/WideText.h"
#include "windows/DialogControls.h"
#include "windows/OptionsSettings.h"

namespace flowtally::windows {

namespace {

constexpr const char* kNoInterfaceText = "Choose a network interface from the list.";

// What the dialog works on while it runs.
struct OptionsRun {
  meter::OptionsChoice choice;
  std::vector<platform::Adapter> adapters;
  platform::AutostartStore& autostart;
  std::optional<OptionsSettings> settings;
};

std::wstring LabelOf(const platform::Adapter& adapter) {
  return util::WideFromUtf8(adapter.description + "[" + adapter.address + "]");
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The adapter's address in network byte order; none for a text that is no address.
std::optional<uint32_t> AddressOf(const platform::Adapter& adapter) {
  in_addr address{};
  if (inet_pton(AF_INET, adapter.address.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

size_t AdapterOf(HWND box, LRESULT item) {
  return static_cast<size_t>(::SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

void OnInitDialog(HWND dialog, OptionsRun& run) {
  run.settings.emplace(dialog);
  run.settings->Show(run.choice.settings, run.choice.keptAsInFile);
  HWND box = ::GetDlgItem(dialog, IDC_INTERFACE);
  for (size_t i = 0; i < run.adapters.size(); ++i) {
    // The box sorts its items (CBS_SORT), case not counting; each keeps its adapter's index.
    const LRESULT item =
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LabelOf(run.adapters[i]).c_str()));
    if (item >= 0) ::SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
  }
  LRESULT selected = 0;
  const LRESULT count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    if (AddressOf(run.adapters[AdapterOf(box, item)]) == run.choice.address) {
      selected = item;
      break;
    }
  }
  // OK at once keeps the watched interface, else takes the first in sorted order.
  ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ::CheckDlgButton(dialog, IDC_AUTOSTART, run.autostart.IsEnabled() ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog, IDC_TRANSPARENT_TEXT, run.choice.transparentText != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The item the box shows in its edit field, by its exact text: a typed text
// that names no item selects none (CB_ERR).
LRESULT SelectedItem(HWND box) {
  const std::wstring shown = TextOf(box);
  const LRESULT count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    std::wstring text(static_cast<size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()))));
    if (text == shown) return item;
  }
  return CB_ERR;
}

// OK: true when the dialog may close with the choice taken.
bool OnOK(HWND dialog, OptionsRun& run) {
  HWND box = ::GetDlgItem(dialog, IDC_INTERFACE);
  const LRESULT item = SelectedItem(box);
  if (item == CB_ERR) {
    platform::ShowMessageBox(kNoInterfaceText, "Options", platform::BoxIcon::Exclamation);
    ::SetFocus(box);
    return false;
  }
  if (const std::optional<OptionsSettings::Problem> problem = run.settings->Check()) {
    platform::ShowMessageBox(problem->text, "Options", platform::BoxIcon::Exclamation);
    ::SetFocus(problem->field);
    return false;
  }
  run.settings->Take(run.choice.settings, run.choice.keptAsInFile);
  if (const std::optional<uint32_t> address = AddressOf(run.adapters[AdapterOf(box, item)])) {
    run.choice.address = *address;
  }
  run.choice.transparentText = Checked(dialog, IDC_TRANSPARENT_TEXT) ? 1 : 0;
  if (Checked(dialog, IDC_AUTOSTART)) {
    if (const std::error_code error = run.autostart.Enable()) {
      platform::ShowMessageBox(error.message(), "Error", platform::BoxIcon::Information);
    }
  } else {
    run.autostart.Disable();
  }
  return true;
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<OptionsRun*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      OnInitDialog(dialog, *reinterpret_cast<OptionsRun*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (OnOK(dialog, *run)) ::EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (run != nullptr && run->settings) run->settings->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<meter::OptionsChoice> RunOptionsDialog(HWND owner, const meter::OptionsChoice& current,
                                                     const platform::AdapterTable& adapters,
                                                     platform::AutostartStore& autostart, DialogSlot& slot) {
  OptionsRun run{current, adapters.Adapters(), autostart, std::nullopt};
  if (slot.Run(IDD_OPTIONS, owner, OptionsProc, reinterpret_cast<LPARAM>(&run)) != IDOK) return std::nullopt;
  return run.choice;
}

}  // namespace flowtally::windows
