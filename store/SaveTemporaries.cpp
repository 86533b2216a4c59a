#include "store/SaveTemporaries.h"

#include <algorithm>

#include "store/AtomicFile.h"
#include "store/FollowLinks.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

// What the names of the files a save leaves beside `target` start with.
std::string DottedName(const fs::path& target) { return "." + target.filename().string(); }

std::string TemporaryPrefix(const fs::path& target) { return DottedName(target) + "."; }

bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTemporaryOf(std::string_view name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTemporaryLetters + kTemporaryEnding.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kTemporaryEnding)) return false;
  const std::string_view letters = name.substr(prefix.size(), kTemporaryLetters);
  return std::all_of(letters.begin(), letters.end(), IsLetterOrDigit);
}

}  // namespace

std::string TemporaryName(const fs::path& target, std::string_view letters) {
  return TemporaryPrefix(target) + std::string(letters) + std::string(kTemporaryEnding);
}

fs::path TailJournalOf(const fs::path& target) {
  return FolderOf(target) / (DottedName(target) + std::string(kJournalEnding));
}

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

void SweepDataFolder(const fs::path& folder) {
  for (const char* name : kFilesSavedThroughTemporaries) RemoveStaleTemporaries(folder / name);
}

}  // namespace flowtally::store
