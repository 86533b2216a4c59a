#include "store/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "store/DataFile.h"
#include "store/FollowLinks.h"

namespace flowtally::store {

namespace {

// A descriptor for reading `file`'s bytes as they are, or -1 and errno.
int OpenToRead(const std::filesystem::path& file) {
#ifdef _WIN32
  // Binary: in text mode Windows' C run-time folds CR LF and stops at ^Z.
  const int fd = ::_wopen(file.c_str(), O_RDONLY | O_BINARY | O_NOINHERIT);
  // A folder is refused as EACCES there: said as what it is, as on Linux.
  std::error_code ignored;
  if (fd < 0 && errno == EACCES && std::filesystem::is_directory(file, ignored)) errno = EISDIR;
  return fd;
#else
  // O_NONBLOCK: opening a FIFO waits for a writer without it. O_NOFOLLOW:
  // FollowLinks has followed the links, refusing those root must not follow;
  // one put in place since is not followed.
  return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
#endif
}

FileRead Unreadable(int error, const char* notRegular = nullptr) {
  FileRead read;
  read.outcome = FileRead::Outcome::Unreadable;
  read.error = {error, std::generic_category()};
  read.notRegular = notRegular;
  return read;
}

// What a file of `mode` is, when it is no regular file.
const char* KindOfFile(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
#ifdef S_ISBLK
  if (S_ISBLK(mode)) return "a block device";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket";
#endif
  return "no regular file";
}

// Reads until the end or one byte past the limit, into room made once, with
// `spare` bytes more; with `last`, only that many bytes at the end.
FileRead ReadOpened(int fd, std::size_t maxSize, std::optional<std::size_t> last, std::size_t spare) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Unreadable(errno);
  if (!S_ISREG(status.st_mode)) return Unreadable(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, KindOfFile(status.st_mode));
  auto size = static_cast<std::size_t>(status.st_size);
  if (size > maxSize) return Unreadable(EFBIG);
  if (last && *last < size) {
    if (::lseek(fd, static_cast<off_t>(size - *last), SEEK_SET) < 0) return Unreadable(errno);
    size = *last;
  }

  FileRead read;
  read.outcome = FileRead::Outcome::Read;
  if (const std::error_code error = StampOfDescriptor(fd, read.stamp)) {
    read = {};
    read.outcome = FileRead::Outcome::Unreadable;
    read.error = error;
    return read;
  }
  // One byte more than the size, so that the read which finds the end needs no new room.
  read.bytes.resize(size + 1 + spare);
  std::size_t filled = 0;
  for (;;) {
    if (filled == read.bytes.size()) {
      // The file grew while it was read.
      if (read.bytes.size() > maxSize) return Unreadable(EFBIG);
      read.bytes.resize(std::min(read.bytes.size() * 2, maxSize + 1));
    }
    // Windows' read takes at most INT_MAX bytes at a time.
    const auto room = static_cast<unsigned>(std::min<std::size_t>(read.bytes.size() - filled, INT_MAX));
    const auto got = ::read(fd, read.bytes.data() + filled, room);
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

FileRead ReadOf(const std::filesystem::path& file, std::size_t maxSize, std::optional<std::size_t> last,
                std::size_t spare) {
  std::filesystem::path target = file;
  if (const std::error_code error = FollowLinks(target)) return Unreadable(error.value());
  const int fd = OpenToRead(target);
  FileRead read;
  if (fd >= 0) {
    read = ReadOpened(fd, maxSize, last, spare);
    ::close(fd);
  } else if (errno != ENOENT) {
    // Windows refuses to open a folder at all.
    read = Unreadable(errno, errno == EISDIR ? KindOfFile(S_IFDIR) : nullptr);
  }
  read.target = std::move(target);
  return read;
}

}  // namespace

FileRead ReadDataFile(const std::filesystem::path& file, std::size_t maxSize, std::size_t spare) {
  return ReadOf(file, maxSize, std::nullopt, spare);
}

FileRead ReadDataFileEnd(const std::filesystem::path& file, std::size_t size) {
  return ReadOf(file, kMaxDataFileSize, size, 0);
}

}  // namespace flowtally::store
