#include "store/DataFolder.h"

#include <cstdlib>

namespace flowtally::store {

// Read in UTF-16, so that a user name outside the code page stays whole.
std::filesystem::path GetDataFolder() {
  if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData && *appData) {
    return std::filesystem::path(appData) / "Flowtally";
  }
  return "C:\\";
}

}  // namespace flowtally::store
