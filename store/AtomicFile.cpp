#include "store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// The new file takes the old one's permission bits, so a save does not
// change who may read the log.
std::error_code KeepPermissions(int fd, const struct stat& old) {
  if (::fchmod(fd, old.st_mode & 07777) != 0) return LastError();
  return {};
}

std::error_code WriteAndSync(int fd, std::string_view bytes, const struct stat* old) {
  if (old) {
    if (std::error_code error = KeepPermissions(fd, *old)) return error;
  }
  if (std::error_code error = WriteAll(fd, bytes)) return error;
  if (::fsync(fd) != 0) return LastError();
  return {};
}

// Makes the rename itself durable.
std::error_code SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

}  // namespace

std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";

  // A write-protected file stays protected: a rename would replace it
  // regardless, where writing it in place would be refused.
  struct stat old {};
  const bool exists = ::stat(file.c_str(), &old) == 0;
  if (exists && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return LastError();

  std::string tempName = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) return LastError();

  std::error_code error = WriteAndSync(fd, bytes, exists ? &old : nullptr);
  if (::close(fd) != 0 && !error) error = LastError();
  if (!error && ::rename(tempName.c_str(), file.c_str()) != 0) error = LastError();
  if (error) {
    ::unlink(tempName.c_str());
    return error;
  }
  return SyncFolder(folder);
}
