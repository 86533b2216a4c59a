#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/Autostart.h"

using namespace flowtally::platform;

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value as the system reads it at the user's logon; empty when none.
std::wstring RunValue(DWORD& type) {
  wchar_t data[1024] = {};
  DWORD bytes = sizeof data;
  type = REG_NONE;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Flowtally", RRF_RT_ANY, &type, data, &bytes) != ERROR_SUCCESS) {
    return {};
  }
  return data;
}

std::wstring ThisExecutable() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

TEST(RunKeyAutostartTest, EnableWritesTheQuotedPathUnderTheUsersRunKeyAndDisableRemovesIt) {
  const auto store = MakeRunKeyAutostartStore();
  store->Disable();
  ASSERT_FALSE(store->IsEnabled());

  ASSERT_FALSE(store->Enable());
  EXPECT_TRUE(store->IsEnabled());
  DWORD type = REG_NONE;
  EXPECT_EQ(RunValue(type), L"\"" + ThisExecutable() + L"\"");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The machine's key stays untouched: writing it needs an administrator.
  EXPECT_NE(::RegGetValueW(HKEY_LOCAL_MACHINE, kRunKey, L"Flowtally", RRF_RT_ANY, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);

  store->Disable();
  EXPECT_FALSE(store->IsEnabled());
  EXPECT_EQ(RunValue(type), L"");
  // A value that is gone already is no failure.
  store->Disable();
  EXPECT_FALSE(store->IsEnabled());
}

TEST(RunKeyAutostartTest, APathWithSpacesIsQuotedWhole) {
  EXPECT_EQ(RunKeyCommand(L"C:\\Program Files\\Flowtally\\flowtally.exe"),
            L"\"C:\\Program Files\\Flowtally\\flowtally.exe\"");
}

}  // namespace
