#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "store/FileStamp.h"

namespace flowtally::store {

// Neither data file is ever this large; a larger one is refused unread.
inline constexpr std::size_t kMaxDataFileSize = std::size_t{1} << 30;  // 1 GiB

// What reading a data file gave. A missing file is told apart from one that
// is there but cannot be read: only the first may be replaced as if empty.
struct FileRead {
  enum class Outcome { Read, Missing, Unreadable };
  Outcome outcome = Outcome::Missing;
  std::string bytes;        // the whole file when read
  std::error_code error;    // why it was unreadable (EFBIG: above the size allowed)
  FileStamp stamp;          // of the file read, as it stood when it was opened
  // Refused as no regular file: what stands there instead, in words ("a FIFO",
  // "a character device", "a folder", ...); null otherwise.
  const char* notRegular = nullptr;
  // Where the contents are, once links are followed; the file itself without
  // a link, empty when the links could not be followed.
  std::filesystem::path target;
};

// Reads a regular file whole, in one pass. Anything else in its place (a
// folder, a FIFO, a device, also behind a symbolic link) is unreadable and is
// never waited on: the open does not block. Links are followed as
// FollowLinks allows. A file above `maxSize` bytes is refused unread (EFBIG).
// The bytes read keep `spare` bytes of capacity beyond them, for lines to be
// appended in place.
FileRead ReadDataFile(const std::filesystem::path& file, std::size_t maxSize = kMaxDataFileSize,
                      std::size_t spare = 0);

// The last `size` bytes of a regular file (all of it when it is shorter), as
// ReadDataFile reads the whole: at once, however long the file.
FileRead ReadDataFileEnd(const std::filesystem::path& file, std::size_t size);

}  // namespace flowtally::store
