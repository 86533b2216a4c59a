#include "store/SaveTemporaries.h"

#include <algorithm>

#include "store/FollowLinks.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kTemporarySuffixLength && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

std::vector<fs::path> NamedAsTemporariesOf(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::vector<fs::path> found;
  std::error_code error;
  for (auto entry = fs::directory_iterator(FolderOf(target), error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    if (IsTemporaryOf(entry->path().filename().string(), prefix)) found.push_back(entry->path());
  }
  return found;
}

}  // namespace flowtally::store
