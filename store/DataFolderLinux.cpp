#include "store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace flowtally::store {

namespace {

// The variable's text when it is set and not empty.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

std::filesystem::path GetDataFolder() {
  if (const char* appData = NonEmptyEnv("APPDATA")) {
    if (appData[0] == '/') return std::filesystem::path(appData) / "Flowtally";
    // Taken as it stands it would name a folder in whatever the working
    // folder is at each start: refused as not set, and said once.
    static std::once_flag said;
    std::call_once(said, [appData] {
      std::fprintf(stderr, "flowtally: APPDATA is not an absolute path, taken as not set: %s\n", appData);
    });
  }
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (const char* dataHome = NonEmptyEnv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/') {
    return std::filesystem::path(dataHome) / "Flowtally";
  }
  return HomeFolder() / ".local" / "share" / "Flowtally";
}

}  // namespace flowtally::store
