#include <windows.h>

#include <string>

#include "platform/Autostart.h"
#include "platform/RunningExecutable.h"
#include "util/WideText.h"

namespace flowtally::platform {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Flowtally";

// The user's own Run key: the machine's would need an administrator.
class RunKeyAutostartStore : public AutostartStore {
 public:
  bool IsEnabled() const override {
    DWORD bytes = 0;
    return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
           ERROR_SUCCESS;
  }

  std::error_code Enable() override {
    std::error_code error;
    const std::filesystem::path executable = RunningExecutable(error);
    if (error) return error;
    const std::wstring data = RunKeyCommand(executable.wstring());
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LSTATUS written = ::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, data.c_str(), bytes);
    return {static_cast<int>(written), std::system_category()};
  }

  void Disable() override {
    const LSTATUS error = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
      util::WarnSystemFailure("cannot remove the Run value Flowtally", static_cast<unsigned long>(error));
    }
  }
};

}  // namespace

std::unique_ptr<AutostartStore> MakeRunKeyAutostartStore() { return std::make_unique<RunKeyAutostartStore>(); }

std::wstring RunKeyCommand(const std::wstring& executable) { return L"\"" + executable + L"\""; }

}  // namespace flowtally::platform
