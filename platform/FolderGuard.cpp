#include "platform/FolderGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "util/Diagnostic.h"

namespace flowtally::platform {

using namespace flowtally::util;

namespace fs = std::filesystem;

namespace {

// How long a start waits for a holder of the name that does not listen yet:
// a meter between taking the name and listening on it.
constexpr std::chrono::milliseconds kOwnerStarting{3000};
constexpr std::chrono::milliseconds kRetry{50};

void Say(const std::string& text) { std::fprintf(stderr, "flowtally: %s\n", text.c_str()); }

// FNV-1a, 64 bits: the same name for the same path in every build.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The address of an abstract socket: a zero byte, then the name, no end mark.
struct AbstractAddress {
  sockaddr_un address{};
  socklen_t length = 0;

  explicit AbstractAddress(const std::string& name) {
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

UniqueFd StreamSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)); }

// The user of the process at the other end of a connected socket.
std::optional<uid_t> PeerUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return credentials.uid;
}

}  // namespace

std::string FolderGuardName(const fs::path& folder) {
  std::error_code error;
  fs::path real = fs::canonical(folder, error);
  if (error) real = fs::absolute(folder, error).lexically_normal();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(real.string())));
  return std::string("flowtally/") + hash;
}

FolderGuard::FolderGuard(fs::path folder) : m_folder(std::move(folder)) {}

bool FolderGuard::MayRunAMeterHere(uid_t user) const {
  return user == ::geteuid() || user == 0 || user == m_folderOwner;
}

bool FolderGuard::TakeName() {
  const std::string name = FolderGuardName(m_folder);
  const AbstractAddress address(name);
  const auto deadline = std::chrono::steady_clock::now() + kOwnerStarting;
  for (;;) {
    UniqueFd listener = StreamSocket();
    if (listener.Valid() && ::bind(listener.Get(), address.Get(), address.length) == 0 &&
        ::listen(listener.Get(), SOMAXCONN) == 0) {
      m_name = std::move(listener);
      return true;
    }
    if (const int error = errno; !listener.Valid() || error != EADDRINUSE) {
      WarnFailure("cannot take the name @" + name + " that guards " + m_folder.string() +
                      ", guarded by the folder's lock alone",
                  error);
      return true;
    }
    // Held. The connection is the request to come forward, once accepted.
    const UniqueFd asking = StreamSocket();
    if (asking.Valid() && ::connect(asking.Get(), address.Get(), address.length) == 0) {
      const std::optional<uid_t> holder = PeerUser(asking.Get());
      if (holder && MayRunAMeterHere(*holder)) return false;
      Say("the name @" + name + " that guards " + m_folder.string() + " is held by a process of user " +
          (holder ? std::to_string(*holder) : std::string("unknown")) +
          ", no meter of this folder: guarded by the folder's lock alone");
      return true;
    }
    // Refused (a holder that does not listen yet, or the name came free just
    // now) or a queue full of requests: asked again for a while.
    if (std::chrono::steady_clock::now() >= deadline) {
      Say("the name @" + name + " that guards " + m_folder.string() +
          " is held by a process that does not answer: guarded by the folder's lock alone");
      return true;
    }
    std::this_thread::sleep_for(kRetry);
  }
}

bool FolderGuard::LockFolder() {
  UniqueFd folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (const int error = errno; !folder.Valid()) {
    WarnFailure("cannot open " + m_folder.string() + " to lock it", error);
    return true;
  }
  if (::flock(folder.Get(), LOCK_EX | LOCK_NB) == 0) {
    m_lock = std::move(folder);
    return true;
  }
  const int error = errno;
  if (error == EWOULDBLOCK) {
    Say("another meter holds " + m_folder.string() +
        ", one that cannot be asked to come forward from here (another network namespace)");
    return false;
  }
  WarnFailure("cannot lock " + m_folder.string(), error);
  return true;
}

bool FolderGuard::Take() {
  struct stat status {};
  m_folderOwner = ::stat(m_folder.c_str(), &status) == 0 ? status.st_uid : ::geteuid();
  if (!TakeName()) return false;
  if (!LockFolder()) {
    m_name.Reset();
    return false;
  }
  if (!m_name.Valid() && !m_lock.Valid()) Say("running without the guard against a second meter on " + m_folder.string());
  return true;
}

int FolderGuard::TakeRequests() {
  int requests = 0;
  for (;;) {
    const UniqueFd peer(::accept4(m_name.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return requests;  // none left (EAGAIN), or none to be had now
    }
    const std::optional<uid_t> user = PeerUser(peer.Get());
    if (user && MayRunAMeterHere(*user)) ++requests;
  }
}

}  // namespace flowtally::platform
