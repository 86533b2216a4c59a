// flowtally.exe: the meter on Windows.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "meter/CommandLine.h"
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

// The program's arguments in UTF-8, the program's own name first.
std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(flowtally::util::Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

// A window program has no console of its own: started from cmd.exe or
// PowerShell, it writes to the console it was started from. Output sent to a
// file or a pipe stays there.
void WriteToTheStartingConsole() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS) == FALSE) return;
  // Failing, the texts are lost as they would be without a console.
  if (std::freopen("CONOUT$", "w", stdout) == nullptr || std::freopen("CONOUT$", "w", stderr) == nullptr) return;
  std::cout.clear();
  std::cerr.clear();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace flowtally;
  const std::vector<std::string> arguments = Arguments();
  meter::CommandLineOutcome commandLine;
  if (arguments.size() > 1) {
    WriteToTheStartingConsole();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    commandLine = meter::HandleCommandLine(static_cast<int>(argv.size()), argv.data(), std::cout, std::cerr);
    std::cout.flush();
    if (commandLine.exitStatus) return *commandLine.exitStatus;
  }
  // The list view, and Options' tooltips and up-down arrows.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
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
  windows::MeterWindow meter(folder, commandLine.capture, commandLine.verbose);
  return meter.Run(instance);
}
