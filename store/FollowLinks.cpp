#include "store/FollowLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

std::error_code Error(int code) { return {code, std::generic_category()}; }

#ifndef _WIN32
// Who owns what `path` leads to: the file, or the folder it would be made in.
std::error_code OwnerOfWhereItLeads(const fs::path& path, uid_t& owner) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT || ::stat(FolderOf(path).c_str(), &status) != 0) return Error(errno);
  }
  owner = status.st_uid;
  return {};
}

// Running as root, a link that root does not own leads only to what its owner owns.
std::error_code MayFollow(const fs::path& link, const fs::path& next) {
  struct stat status {};
  if (::lstat(link.c_str(), &status) != 0) return Error(errno);
  if (::geteuid() != 0 || status.st_uid == 0) return {};
  uid_t owner = 0;
  if (std::error_code unknown = OwnerOfWhereItLeads(next, owner)) return unknown;
  return owner == status.st_uid ? std::error_code() : Error(EPERM);
}
#else
// Windows has no root whose runs a user's link could steer.
std::error_code MayFollow(const fs::path&, const fs::path&) { return {}; }
#endif

}  // namespace

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::error_code FollowLinks(fs::path& file) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    const fs::file_status link = fs::symlink_status(file, error);
    if (error) return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
    if (link.type() != fs::file_type::symlink) return {};
    const fs::path target = fs::read_symlink(file, error);
    if (error) return error;
    fs::path next = target.is_absolute() ? target : file.parent_path() / target;
    if (std::error_code refused = MayFollow(file, next)) return refused;
    file = std::move(next);
  }
  return Error(ELOOP);
}

}  // namespace flowtally::store
