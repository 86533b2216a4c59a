#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "util/UniqueFd.h"

namespace flowtally::platform {

// One meter per data folder. The guard is held in two ways, neither of them
// a file in the folder, so that nothing done to the folder's files or to the
// folder itself (deleted, re-made, left to another owner by a run as root)
// gives it up or lets a second meter past it; both go with the process,
// however it ends:
// - the folder's name: an abstract Unix socket named after the folder's real
//   path (FolderGuardName), which one process at a time can hold, on the
//   whole machine (its network namespace) and for every user, root's meters
//   included. The holder listens on it for a second start's request to come
//   forward.
// - a lock (flock) on the folder itself, which a meter in another network
//   namespace, where the name is another one, meets too.
class FolderGuard {
 public:
  explicit FolderGuard(std::filesystem::path folder);

  // Takes the guard of the folder, which must exist: true. False when
  // another meter holds it, which has then been asked to come forward when
  // it can be reached. A part that cannot be had (the name held by a process
  // that is no meter of this folder, a folder that cannot be locked) is said
  // on standard error, and the meter runs guarded by the other part.
  bool Take();

  // The socket that a second start's requests come to, readable while some
  // wait; -1 without the name.
  int RequestSocket() const { return m_name.Get(); }
  // Takes every request waiting; returns how many came from users that may
  // run a meter of this folder (this user, root and the folder's owner).
  int TakeRequests();

 private:
  bool MayRunAMeterHere(uid_t user) const;
  // Takes the name, or finds who holds it: false when a meter of this folder does.
  bool TakeName();
  // Locks the folder: false when another meter holds it.
  bool LockFolder();

  std::filesystem::path m_folder;
  uid_t m_folderOwner = 0;
  util::UniqueFd m_name;
  util::UniqueFd m_lock;
};

// The abstract socket name of `folder`'s guard: "flowtally/" and sixteen hex
// digits of a hash of the folder's real path (symbolic links resolved).
std::string FolderGuardName(const std::filesystem::path& folder);

}  // namespace flowtally::platform
