#include "platform/DataFolderGuard.h"

#include <windows.h>

#include <cstdio>

#include "util/WideText.h"

namespace flowtally::platform {

namespace {

// FNV-1a over the UTF-16 units: a mutex name may not hold backslashes and is
// limited in length, a folder's path has both.
uint64_t Fingerprint(std::wstring_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const wchar_t unit : text) {
    hash ^= static_cast<uint16_t>(unit);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The form every spelling of the folder shares: whole, with backslashes, no
// separator at the end, upper case as the file system compares names.
std::wstring CanonicalFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::wstring text = std::filesystem::absolute(folder, ignored).lexically_normal().make_preferred().wstring();
  while (text.size() > 3 && text.back() == L'\\') text.pop_back();
  if (!text.empty()) {
    ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  }
  return text;
}

}  // namespace

uint64_t DataFolderFingerprint(const std::filesystem::path& folder) { return Fingerprint(CanonicalFolder(folder)); }

std::wstring DataFolderMutexName(const std::filesystem::path& folder) {
  wchar_t hex[17] = {};
  std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(DataFolderFingerprint(folder)));
  return std::wstring(L"Local\\Flowtally-") + hex;
}

DataFolderGuard::DataFolderGuard(const std::filesystem::path& folder) : m_name(DataFolderMutexName(folder)) {}

DataFolderGuard::~DataFolderGuard() {
  if (m_mutex != nullptr) ::CloseHandle(m_mutex);
}

bool DataFolderGuard::Claim() {
  if (m_mutex != nullptr) return true;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, m_name.c_str());
  const DWORD error = ::GetLastError();
  if (mutex == nullptr) {
    // Another object of that name, or no right to it: this folder's owner cannot be told.
    util::WarnSystemFailure("cannot make the data folder's mutex; running without the one-meter guard", error);
    return true;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  m_mutex = mutex;
  return true;
}

}  // namespace flowtally::platform
