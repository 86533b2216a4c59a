#include "platform/RunningExecutable.h"

#include <windows.h>

#include <string>

namespace flowtally::platform {

std::filesystem::path RunningExecutable(std::error_code& error) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error.assign(static_cast<int>(::GetLastError()), std::system_category());
      return {};
    }
    // A path cut to the buffer fills it whole: try again with more room.
    if (length < path.size()) {
      path.resize(length);
      error.clear();
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace flowtally::platform
