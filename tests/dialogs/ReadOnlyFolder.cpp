#include "ReadOnlyFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A private copy of the mount table, so that no mount leaks to the system.
bool EnterOwnMountNamespace() {
  static const bool entered = unshare(CLONE_NEWNS) == 0 &&
                              mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
  if (geteuid() != 0) {
    std::error_code error;
    std::filesystem::permissions(m_folder, std::filesystem::perms(0555),
                                 std::filesystem::perm_options::replace, error);
    m_ok = !error;
    return;
  }
  const char* path = m_folder.c_str();
  m_mounted = EnterOwnMountNamespace() && mount(path, path, nullptr, MS_BIND, nullptr) == 0;
  m_ok = m_mounted &&
         mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (m_mounted) {
    umount2(m_folder.c_str(), MNT_DETACH);
    return;
  }
  std::error_code ignored;
  std::filesystem::permissions(m_folder, std::filesystem::perms(0755),
                               std::filesystem::perm_options::replace, ignored);
}
