#include "store/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/FollowLinks.h"

namespace flowtally::store {

namespace {

std::error_code Error(int code) { return {code, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

FileStamp StampFrom(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
          static_cast<uint64_t>(status.st_size),
          static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// O_NONBLOCK: opening a FIFO waits for its other end without it.
constexpr int kDataFileFlags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;

std::error_code Opened(int fd, std::intptr_t& handle) {
  if (fd < 0) return LastError();
  struct stat status {};
  std::error_code error;
  if (::fstat(fd, &status) != 0) {
    error = LastError();
  } else if (!S_ISREG(status.st_mode)) {
    error = Error(EINVAL);
  }
  if (error) {
    ::close(fd);
    return error;
  }
  handle = fd;
  return {};
}

}  // namespace

DataFile::~DataFile() { Close(); }

std::error_code DataFile::OpenExisting(const std::filesystem::path& path, DataFile& file, Access access) {
  file.Close();
  const int mode = access == Access::ReadWrite ? O_RDWR : O_WRONLY;
  return Opened(::open(path.c_str(), kDataFileFlags | mode), file.m_handle);
}

std::error_code DataFile::Create(const std::filesystem::path& path, DataFile& file) {
  file.Close();
  if (std::error_code error = Opened(::open(path.c_str(), kDataFileFlags | O_RDWR | O_CREAT | O_TRUNC, 0600), file.m_handle)) {
    return error;
  }
  // A run as root leaves the user's folder holding nothing the user cannot read or remove.
  struct stat folder {};
  if (::geteuid() == 0 && (::stat(FolderOf(path).c_str(), &folder) != 0 ||
                           ::fchown(static_cast<int>(file.m_handle), folder.st_uid, folder.st_gid) != 0)) {
    return LastError();
  }
  return {};
}

std::error_code DataFile::ReadAt(uint64_t offset, std::size_t size, std::string& bytes) const {
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(static_cast<int>(m_handle), bytes.data() + filled, size - filled,
                                static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return {};
}

std::error_code DataFile::WriteAt(uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(static_cast<int>(m_handle), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<uint64_t>(written);
  }
  return {};
}

std::error_code DataFile::Truncate(uint64_t size) {
  return ::ftruncate(static_cast<int>(m_handle), static_cast<off_t>(size)) == 0 ? std::error_code() : LastError();
}

std::error_code DataFile::Sync() {
  return ::fsync(static_cast<int>(m_handle)) == 0 ? std::error_code() : LastError();
}

std::error_code DataFile::Stamp(FileStamp& stamp) const { return StampOfDescriptor(static_cast<int>(m_handle), stamp); }

std::error_code DataFile::Close() {
  if (m_handle < 0) return {};
  const int fd = static_cast<int>(m_handle);
  m_handle = -1;
  return ::close(fd) == 0 ? std::error_code() : LastError();
}

std::error_code StampOf(const std::filesystem::path& path, FileStamp& stamp) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return LastError();
  if (S_ISDIR(status.st_mode)) return Error(EISDIR);
  if (!S_ISREG(status.st_mode)) return Error(EINVAL);
  stamp = StampFrom(status);
  return {};
}

std::error_code StampOfDescriptor(int fd, FileStamp& stamp) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return LastError();
  stamp = StampFrom(status);
  return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

}  // namespace flowtally::store
