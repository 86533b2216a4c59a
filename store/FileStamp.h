#pragma once

#include <cstdint>

namespace flowtally::store {

// Which file a path leads to and how it stands: a save or an edit by anyone
// else leaves another stamp (another file, size or modification time).
struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;  // the inode; on Windows the file's index on its volume
  uint64_t size = 0;
  int64_t modified = 0;  // in the system's own units: nanoseconds, or 100 ns on Windows

  bool operator==(const FileStamp&) const = default;
};

}  // namespace flowtally::store
