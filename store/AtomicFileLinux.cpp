#include "store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "store/DataFile.h"
#include "store/FollowLinks.h"
#include "store/SaveTemporaries.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

// Taken as the program starts: temporaries older than this are no save of
// ours. Read from the clock that stamps files, which runs a little behind the
// precise one: a file made just after the start is never older than it.
timespec CoarseNow() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}
const timespec kProgramStart = CoarseNow();

bool Before(const timespec& a, const timespec& b) { return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec; }

std::error_code Error(int code) { return {code, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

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

// The new file is what the old one was: its permission bits, and when we run
// as root its owner and group (a new one takes its folder's), so that one run
// as root does not take the files away from the user whose folder it is.
std::error_code KeepOwnerAndMode(int fd, const fs::path& folder, const struct stat* old) {
  if (::geteuid() == 0) {
    struct stat owner {};
    if (old) {
      owner = *old;
    } else if (::stat(folder.c_str(), &owner) != 0) {
      return LastError();
    }
    if (::fchown(fd, owner.st_uid, owner.st_gid) != 0) return LastError();
  }
  if (old && ::fchmod(fd, old->st_mode & 07777) != 0) return LastError();
  return {};
}

std::error_code WriteAndSync(int fd, std::string_view bytes) {
  if (std::error_code error = WriteAll(fd, bytes)) return error;
  if (::fsync(fd) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes, std::optional<FileStamp>* left) {
  fs::path target = file;
  if (std::error_code error = FollowLinks(target)) return error;
  const fs::path folder = FolderOf(target);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return LastError();
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Error(EISDIR);
    if (!S_ISREG(old.st_mode)) return Error(EINVAL);
    // A write-protected file stays protected: a rename would replace it
    // regardless, where writing it in place would be refused.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
  }

  // mkostemps fills in the X's before the ending.
  std::string tempName = (folder / TemporaryName(target, std::string(kTemporaryLetters, 'X'))).string();
  const int fd = ::mkostemps(tempName.data(), static_cast<int>(kTemporaryEnding.size()), O_CLOEXEC);
  if (fd < 0) {
    if (exists && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, bytes, left);
    return LastError();
  }

  std::error_code error = KeepOwnerAndMode(fd, folder, exists ? &old : nullptr);
  if (!error) error = WriteAndSync(fd, bytes);
  // The rename moves the file as it is: the same inode, size and time.
  FileStamp written;
  const bool stamped = !StampOfDescriptor(fd, written);
  if (::close(fd) != 0 && !error) error = LastError();
  if (!error && ::rename(tempName.c_str(), target.c_str()) != 0) error = LastError();
  if (error) {
    ::unlink(tempName.c_str());
    return error;
  }
  if (left && stamped) *left = written;
  return SyncFolder(folder);
}

namespace {

bool OwnedBy(const fs::path& path, uid_t user) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && status.st_uid == user;
}

// Whether `temporary` is as a killed save of `target` leaves it: a regular
// file of one link (a link to another file is someone's copy of it), owned
// by us or, when we run as root, by an owner a save gives its files (the
// file's or the folder's; root's until it is given), and older than this
// program, so that no save running now loses its file.
bool LeftByAKilledSave(const struct stat& temporary, const fs::path& target) {
  if (!S_ISREG(temporary.st_mode) || temporary.st_nlink != 1) return false;
  if (!Before(temporary.st_mtim, kProgramStart)) return false;
  const uid_t us = ::geteuid();
  if (temporary.st_uid == us) return true;
  return us == 0 && (OwnedBy(target, temporary.st_uid) || OwnedBy(FolderOf(target), temporary.st_uid));
}

}  // namespace

void RemoveStaleTemporaries(const fs::path& file) {
  fs::path target = file;
  if (FollowLinks(target)) return;
  for (const fs::path& temporary : NamedAsTemporariesOf(target)) {
    struct stat status {};
    if (::lstat(temporary.c_str(), &status) == 0 && LeftByAKilledSave(status, target)) ::unlink(temporary.c_str());
  }
}

}  // namespace flowtally::store
