#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/FileStamp.h"

namespace flowtally::store {

// A regular data file open for reading and writing in place, at any offset;
// closed when it goes. Links are not followed (ELOOP on Linux), anything but a
// regular file is refused (EINVAL), and nothing waits on a FIFO.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  enum class Access { ReadWrite, WriteOnly };

  // The regular file at `path`, which must be there.
  static std::error_code OpenExisting(const std::filesystem::path& path, DataFile& file,
                                      Access access = Access::ReadWrite);
  // A new file at `path`, or the regular file there emptied: the owner's
  // alone (0600 on Linux) and, running as root, owned as its folder is.
  static std::error_code Create(const std::filesystem::path& path, DataFile& file);

  std::error_code ReadAt(uint64_t offset, std::size_t size, std::string& bytes) const;
  std::error_code WriteAt(uint64_t offset, std::string_view bytes);
  std::error_code Truncate(uint64_t size);
  // On the disk: flushed and synced.
  std::error_code Sync();
  std::error_code Stamp(FileStamp& stamp) const;
  std::error_code Close();

 private:
  std::intptr_t m_handle = -1;  // a descriptor, or a Windows handle
};

// The second-best save, for a folder that takes no new file while the file
// itself may be written: its bytes rewritten in place, from the start, then
// cut to length. Not in one step: a crash part-way leaves new bytes before old
// ones (at worst the old tail, as the log mostly grows at its end), never an
// empty file. `left` as for ReplaceFileContents.
std::error_code RewriteInPlace(const std::filesystem::path& path, std::string_view bytes,
                               std::optional<FileStamp>* left);

// How the regular file at `path` stands; ENOENT when nothing is there, EISDIR
// for a folder, EINVAL for anything else (a link, a FIFO, a device).
std::error_code StampOf(const std::filesystem::path& path, FileStamp& stamp);

// The stamp of a file open for reading as a C run-time descriptor.
std::error_code StampOfDescriptor(int fd, FileStamp& stamp);

// Makes a name just made or removed in `folder` durable. Windows syncs files,
// not folders: nothing to do there.
std::error_code SyncFolder(const std::filesystem::path& folder);

}  // namespace flowtally::store
