#pragma once

#include <filesystem>
#include <system_error>

namespace flowtally::store {

// Follows `file` through symbolic links to the path that holds the contents,
// or would hold them once made. Running as root, a link that root does not
// own is followed only to what its owner owns (or, when that is missing, into
// a folder its owner owns): a user's link must not make a run as root read or
// replace someone else's file. Such a link gives EPERM; a chain too long ELOOP.
std::error_code FollowLinks(std::filesystem::path& file);

// The folder that holds `file`: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

}  // namespace flowtally::store
