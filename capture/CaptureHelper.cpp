#include "capture/CaptureHelper.h"

#include <arpa/inet.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "capture/DescriptorHandOver.h"
#include "util/BuildInfo.h"

namespace flowtally::capture {

namespace {

constexpr const char* kHelperName = "flowtally-capture";

bool IsPacketSocket(int descriptor) {
  int domain = 0;
  socklen_t length = sizeof domain;
  return getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 &&
         domain == AF_PACKET;
}

// The helper's exit status as an errno (it exits with the errno of what
// failed); EPROTO when it did not end by itself.
int WaitForHelper(pid_t helper) {
  int status = 0;
  while (waitpid(helper, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : EPROTO;
}

// Spawn attributes that close themselves.
struct SpawnActions {
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t actions;
};

}  // namespace

std::filesystem::path FindCaptureHelper() {
  std::error_code error;
  const std::filesystem::path meter = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path beside = meter.parent_path() / kHelperName;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  // Relative to the meter, so that an installed tree works wherever it is.
  return (meter.parent_path() / util::kHelperFolderFromProgram / kHelperName).lexically_normal();
}

HandedOverSocket SocketFromCaptureHelper(const std::filesystem::path& helper,
                                         const std::vector<std::string>& arguments) {
  int ends[2];
  HandedOverSocket failed;
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    failed.error = errno;
    return failed;
  }
  util::UniqueFd meterEnd(ends[0]);
  util::UniqueFd helperEnd(ends[1]);

  // The helper gets its end, standard input, output and error, and nothing else.
  SpawnActions spawn;
  if (const int error = posix_spawn_file_actions_adddup2(&spawn.actions, helperEnd.Get(),
                                                          kHandOverDescriptor);
      error != 0) {
    failed.error = error;
    return failed;
  }
  if (const int error =
          posix_spawn_file_actions_addclosefrom_np(&spawn.actions, kHandOverDescriptor + 1);
      error != 0) {
    failed.error = error;
    return failed;
  }
  std::vector<char*> argv{const_cast<char*>(kHelperName)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* noEnvironment[] = {nullptr};
  pid_t child = 0;
  if (const int error = posix_spawn(&child, helper.c_str(), &spawn.actions, nullptr, argv.data(),
                                    noEnvironment);
      error != 0) {
    failed.error = error;
    return failed;
  }
  // Only the helper holds its end now: its exit ends the receive below.
  helperEnd.Reset();
  ReceivedDescriptors received = ReceiveDescriptors(meterEnd.Get());
  HandedOverSocket handed;
  handed.error = WaitForHelper(child);
  if (handed.error == 0) handed.error = received.error;
  if (handed.error != 0) return handed;
  std::vector<util::UniqueFd>& descriptors = received.descriptors;
  // The socket alone, or the socket and the counter's two maps.
  if ((descriptors.size() != 1 && descriptors.size() != 3) || !IsPacketSocket(descriptors[0].Get())) {
    handed.error = EPROTO;
    return handed;
  }
  handed.socket = std::move(descriptors[0]);
  if (descriptors.size() == 3) {
    handed.counters = std::move(descriptors[1]);
    handed.watched = std::move(descriptors[2]);
  }
  return handed;
}

std::string Ipv4Text(uint32_t address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace flowtally::capture
