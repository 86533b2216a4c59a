// flowtally.exe: the meter on Windows.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "platform/DataFolderGuard.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "store/DataFolder.h"
#include "util/WideText.h"
#include "windows/MeterWindow.h"

namespace {

std::string LoadText(HINSTANCE instance, UINT id) {
  const wchar_t* text = nullptr;
  // A length of 0 asks for the resource's own read-only text.
  const int length = ::LoadStringW(instance, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 ? flowtally::util::Utf8FromWide({text, static_cast<size_t>(length)}) : std::string();
}

// Windows Sockets 1.1 for the program's whole run, released by the system at its end.
bool StartSockets() {
  WSADATA granted{};
  if (::WSAStartup(MAKEWORD(1, 1), &granted) != 0) return false;
  if (granted.wVersion == MAKEWORD(1, 1)) return true;
  ::WSACleanup();
  return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace flowtally;
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (!StartSockets()) {
    ::MessageBoxW(nullptr, util::WideFromUtf8(LoadText(instance, IDS_SOCKETS_INIT_FAILED)).c_str(),
                  util::WideFromUtf8(platform::ApplicationName()).c_str(), MB_OK);
    return 1;
  }
  const std::filesystem::path folder = store::GetDataFolder();
  store::CreateDataFolder(folder);
  // One meter per data folder: a second start shows the first one instead.
  platform::DataFolderGuard guard(folder);
  if (!guard.Claim()) {
    if (!windows::MeterWindow::BringForward(folder)) {
      std::fprintf(stderr, "flowtally: another meter counts into %s, but its window cannot be found\n",
                   util::Utf8FromWide(folder.wstring()).c_str());
    }
    return 0;
  }
  windows::MeterWindow meter(folder);
  return meter.Run(instance);
}
