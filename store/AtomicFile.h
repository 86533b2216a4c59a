#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "store/FileStamp.h"

namespace flowtally::store {

// Replaces the file's contents with `bytes` through a temporary file in the
// same folder, flushed, synced and renamed over the old one: a failed or
// interrupted save leaves the old file whole. Returns the failure, if any.
//
// The file stays what it was: a symbolic link stays a link (its target is
// replaced, in the target's own folder; see FollowLinks for the links a run
// as root does not follow); the permission bits are kept (0600
// for a new file); running as root, the owner and group are kept (a new file
// takes its folder's). A write-protected file is refused (EACCES), and so is
// anything but a regular file in its place (EISDIR for a folder, EINVAL for a
// FIFO, a device, ...). In a folder that takes no new file the file is
// written in place when it can be.
//
// On Windows the new file is flushed and moved over the old one, replacing
// it, written through (the folder itself cannot be synced there); a
// read-only file is refused (EACCES) and a new file takes its folder's
// permissions, as any file made there.
//
// `left`, when given, is set to the stamp of the file as the save left it
// whenever the save changed it: replaced, or written in place (also part-way).
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                                    std::optional<FileStamp>* left = nullptr);

// Removes what saves of `file` killed before this program started left
// behind: its temporaries (see SaveTemporaries.h) beside it, or beside the
// target of a link. Only a regular file of that exact name goes, older than
// this program (a save still running elsewhere keeps its own); on Linux also
// only one with a single link, owned as a save leaves it (by us, or when we
// run as root by the file's or folder's owner or root).
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace flowtally::store
