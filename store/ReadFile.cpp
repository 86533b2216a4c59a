#include "store/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/FollowLinks.h"

namespace flowtally::store {

namespace {

FileRead Unreadable(int error) { return {FileRead::Outcome::Unreadable, {}, {error, std::system_category()}}; }

// Reads until the end or one byte past the limit, into room made once.
FileRead ReadOpened(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Unreadable(errno);
  if (S_ISDIR(status.st_mode)) return Unreadable(EISDIR);
  if (!S_ISREG(status.st_mode)) return Unreadable(EINVAL);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > kMaxDataFileSize) return Unreadable(EFBIG);

  FileRead read{FileRead::Outcome::Read, {}, {}};
  // One byte more than the size, so that the read which finds the end needs no new room.
  read.bytes.resize(size + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == read.bytes.size()) {
      // The file grew while it was read.
      if (read.bytes.size() > kMaxDataFileSize) return Unreadable(EFBIG);
      read.bytes.resize(std::min(read.bytes.size() * 2, kMaxDataFileSize + 1));
    }
    const ssize_t got = ::read(fd, read.bytes.data() + filled, read.bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Unreadable(errno);
    }
    filled += static_cast<std::size_t>(got);
  }
  read.bytes.resize(filled);
  return read;
}

}  // namespace

FileRead ReadDataFile(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  if (const std::error_code error = FollowLinks(target)) return Unreadable(error.value());
  // O_NONBLOCK: opening a FIFO waits for a writer without it. O_NOFOLLOW:
  // FollowLinks has followed the links, refusing those root must not follow;
  // one put in place since is not followed.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return Unreadable(errno);
  }
  FileRead read = ReadOpened(fd);
  ::close(fd);
  return read;
}

}  // namespace flowtally::store
