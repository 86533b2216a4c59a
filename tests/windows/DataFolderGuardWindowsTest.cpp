#include <windows.h>

#include <gtest/gtest.h>

#include "platform/DataFolderGuard.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

namespace {

TEST(DataFolderGuardTest, OneOwnerPerFolderHoweverItIsSpelt) {
  const TempDir first;
  const TempDir second;
  std::wstring upper = first.path().wstring();
  ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  std::wstring slashes = first.path().wstring();
  for (wchar_t& unit : slashes) {
    if (unit == L'\\') unit = L'/';
  }

  {
    DataFolderGuard owner(first.path());
    ASSERT_TRUE(owner.Claim());
    EXPECT_TRUE(owner.Claim()) << "the owner keeps its folder";
    for (const std::filesystem::path& spelling :
         {first.path(), std::filesystem::path(upper), std::filesystem::path(slashes + L"/"),
          first.path() / L"sub" / L".."}) {
      DataFolderGuard another(spelling);
      EXPECT_FALSE(another.Claim()) << spelling;
    }
    DataFolderGuard elsewhere(second.path());
    EXPECT_TRUE(elsewhere.Claim()) << "another folder has an owner of its own";
  }
  // The owner gone, the folder can be taken again.
  DataFolderGuard next(first.path());
  EXPECT_TRUE(next.Claim());
}

TEST(DataFolderGuardTest, TheMutexNameHoldsNoSeparatorBeyondItsNamespace) {
  const std::wstring name = DataFolderMutexName(L"C:\\Users\\user1\\AppData\\Roaming\\Flowtally");
  ASSERT_EQ(name.rfind(L"Local\\Flowtally-", 0), 0u) << std::string(name.begin(), name.end());
  EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
  EXPECT_NE(name, DataFolderMutexName(L"C:\\Users\\user2\\AppData\\Roaming\\Flowtally"));
}

}  // namespace
