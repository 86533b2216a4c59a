#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace flowtally::platform {

// One meter per data folder on Windows: the process that holds the named
// mutex of the folder owns it. The system drops the mutex with the process,
// however it ends.
class DataFolderGuard {
 public:
  explicit DataFolderGuard(const std::filesystem::path& folder);
  ~DataFolderGuard();
  DataFolderGuard(const DataFolderGuard&) = delete;
  DataFolderGuard& operator=(const DataFolderGuard&) = delete;

  // True when this process owns the folder now; false when another guard
  // (in this process or another) holds it. A mutex that cannot be made at
  // all lets the meter run unguarded, said on standard error.
  bool Claim();

 private:
  std::wstring m_name;
  void* m_mutex = nullptr;
};

// A number for `folder`, the same for every spelling of it (case,
// separators, a trailing separator): the meter window carries it, so that a
// second start finds the meter of its own folder.
uint64_t DataFolderFingerprint(const std::filesystem::path& folder);

// The mutex's name for `folder`: the same for every spelling of one folder
// (case, separators, a trailing separator), within the user's session.
std::wstring DataFolderMutexName(const std::filesystem::path& folder);

}  // namespace flowtally::platform
