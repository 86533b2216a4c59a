#include "store/DataFile.h"

namespace flowtally::store {

std::error_code RewriteInPlace(const std::filesystem::path& path, std::string_view bytes,
                               std::optional<FileStamp>* left) {
  DataFile file;
  if (std::error_code error = DataFile::OpenExisting(path, file, DataFile::Access::WriteOnly)) return error;
  std::error_code error = file.WriteAt(0, bytes);
  if (!error) error = file.Truncate(bytes.size());
  if (!error) error = file.Sync();
  if (const std::error_code closed = file.Close(); !error) error = closed;
  // Read once it is closed, since a file's time may still be set as it closes.
  FileStamp stamp;
  if (left && !StampOf(path, stamp)) *left = stamp;
  return error;
}

}  // namespace flowtally::store
