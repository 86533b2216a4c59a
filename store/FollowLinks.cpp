#include "store/FollowLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

std::error_code Error(int code) { return {code, std::system_category()}; }

// Who owns what `path` leads to: the file, or the folder it would be made in.
std::error_code OwnerOfWhereItLeads(const fs::path& path, uid_t& owner) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT || ::stat(FolderOf(path).c_str(), &status) != 0) return Error(errno);
  }
  owner = status.st_uid;
  return {};
}

}  // namespace

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::error_code FollowLinks(fs::path& file) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0) return errno == ENOENT ? std::error_code() : Error(errno);
    if (!S_ISLNK(link.st_mode)) return {};
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    if (error) return error;
    fs::path next = target.is_absolute() ? target : file.parent_path() / target;
    if (::geteuid() == 0 && link.st_uid != 0) {
      uid_t owner = 0;
      if (std::error_code unknown = OwnerOfWhereItLeads(next, owner)) return unknown;
      if (owner != link.st_uid) return Error(EPERM);
    }
    file = std::move(next);
  }
  return Error(ELOOP);
}

}  // namespace flowtally::store
