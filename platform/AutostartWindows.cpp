#include <windows.h>

#include <string>

#include "platform/Autostart.h"
#include "store/WideText.h"

namespace flowtally::platform {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Flowtally";

// The path of the running executable, however long.
std::wstring RunningExecutable(DWORD& error) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error = ::GetLastError();
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      error = 0;
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The user's own Run key: the machine's would need an administrator.
class RunKeyAutostartStore : public AutostartStore {
 public:
  bool IsEnabled() const override {
    DWORD bytes = 0;
    return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
           ERROR_SUCCESS;
  }

  std::error_code Enable() override {
    DWORD error = 0;
    const std::wstring executable = RunningExecutable(error);
    if (error != 0) return {static_cast<int>(error), std::system_category()};
    const std::wstring data = RunKeyCommand(executable);
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    error = ::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, data.c_str(), bytes);
    return {static_cast<int>(error), std::system_category()};
  }

  void Disable() override {
    const LSTATUS error = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
      store::WarnSystemFailure("cannot remove the Run value Flowtally", static_cast<unsigned long>(error));
    }
  }
};

}  // namespace

std::unique_ptr<AutostartStore> MakeRunKeyAutostartStore() { return std::make_unique<RunKeyAutostartStore>(); }

std::wstring RunKeyCommand(const std::wstring& executable) { return L"\"" + executable + L"\""; }

}  // namespace flowtally::platform
