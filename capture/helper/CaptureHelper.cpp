#include "capture/helper/CaptureHelper.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "capture/helper/CountsPage.h"
#include "capture/helper/DescriptorHandOver.h"
#include "capture/linux/KernelCounters.h"
#include "util/BuildInfo.h"

namespace flowtally::capture {

namespace {

constexpr const char* kHelperName = "flowtally-capture";

// The longest a helper asked to finish may take: the packet ring hands its
// last block over within 120 ms.
constexpr int kFinishWaitMs = 500;

// The highest errno: a higher exit status is no failure the helper named.
constexpr int kLastErrno = 133;

// Spawn attributes that close themselves.
struct SpawnActions {
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t actions;
};

// Polls `descriptors` until one has something or `timeoutMs` passed; EINTR
// retried. The number ready, 0 on time-out.
int PollEach(pollfd* descriptors, nfds_t count, int timeoutMs) {
  using std::chrono::steady_clock;
  const steady_clock::time_point deadline = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    const int ready = poll(descriptors, count, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

// What a helper said while it set up, on this process's standard error,
// unless the helper started before it said the same.
void SayOnce(const std::string& said) {
  static std::mutex mutex;
  static std::string last;
  const std::lock_guard<std::mutex> lock(mutex);
  if (said != last) std::fputs(said.c_str(), stderr);
  last = said;
}

// Everything waiting in the pipe `messages`, without waiting for more.
std::string Drain(int messages) {
  std::string said;
  char buffer[1024];
  for (ssize_t got; (got = read(messages, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);) {
    if (got > 0) said.append(buffer, static_cast<size_t>(got));
  }
  return said;
}

// The helper's exit status as what failed: it exits with an errno.
int FailureOf(int status) {
  if (!WIFEXITED(status)) return EPROTO;
  const int code = WEXITSTATUS(status);
  return code > 0 && code <= kLastErrno ? code : EPROTO;
}

}  // namespace

std::filesystem::path FindCaptureHelper() {
  std::error_code error;
  const std::filesystem::path meter = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // One beside the meter is its own, even when it cannot be run: then the
  // meter says so, not that none is installed.
  const std::filesystem::path beside = meter.parent_path() / kHelperName;
  if (std::filesystem::exists(beside, error)) return beside;
  // Relative to the meter, so that an installed tree works wherever it is.
  return (meter.parent_path() / util::kHelperFolderFromProgram / kHelperName).lexically_normal();
}

std::vector<std::string> CaptureHelperArguments(uint32_t localAddress, CaptureBackend backend,
                                                const CaptureOptions& options) {
  std::vector<std::string> arguments{Ipv4Text(localAddress)};
  if (options.countIpv6) arguments.emplace_back(kCountIpv6Argument);
  arguments.push_back(std::string(kBackendArgument) + BackendName(backend));
  return arguments;
}

RunningCaptureHelper::RunningCaptureHelper(const std::filesystem::path& helper,
                                           const std::vector<std::string>& arguments, int stopDescriptor) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    m_error = errno;
    return;
  }
  m_channel = util::UniqueFd(ends[0]);
  util::UniqueFd helperEnd(ends[1]);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_error = errno;
    return;
  }
  const util::UniqueFd messages(pipeEnds[0]);
  util::UniqueFd messagesIn(pipeEnds[1]);

  // The helper gets its end, standard input and output, the pipe as its
  // standard error and this process's standard error beside it, and nothing else.
  SpawnActions spawn;
  m_error = posix_spawn_file_actions_adddup2(&spawn.actions, helperEnd.Get(), kHandOverDescriptor);
  // A meter started without standard error gives none on.
  if (m_error == 0 && fcntl(STDERR_FILENO, F_GETFD) >= 0) {
    m_error = posix_spawn_file_actions_adddup2(&spawn.actions, STDERR_FILENO, kMetersErrorDescriptor);
  }
  if (m_error == 0) m_error = posix_spawn_file_actions_adddup2(&spawn.actions, messagesIn.Get(), STDERR_FILENO);
  if (m_error == 0) m_error = posix_spawn_file_actions_addclosefrom_np(&spawn.actions, kMetersErrorDescriptor + 1);
  if (m_error != 0) return;
  std::vector<char*> argv{const_cast<char*>(kHelperName)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* noEnvironment[] = {nullptr};
  m_error = posix_spawn(&m_pid, helper.c_str(), &spawn.actions, nullptr, argv.data(), noEnvironment);
  if (m_error != 0) {
    m_pid = -1;
    return;
  }
  // Only the helper holds its ends now: its end hangs the channel up.
  helperEnd.Reset();
  messagesIn.Reset();
  m_process = util::UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0)));
  m_error = m_process.Valid() ? WaitForAnswer(stopDescriptor) : errno;
  if (m_error != 0) m_handed.clear();
  // Once it counts it says more where this process does.
  SayOnce(Drain(messages.Get()));
}

RunningCaptureHelper::~RunningCaptureHelper() {
  m_channel.Reset();
  // Nothing more is read from it: it need not finish.
  if (m_pid > 0 && !Ended()) kill(m_pid, SIGKILL);
  Reap();
}

int RunningCaptureHelper::WaitForAnswer(int stopDescriptor) {
  pollfd waited[] = {{m_channel.Get(), POLLIN, 0}, {m_process.Get(), POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
  const nfds_t count = stopDescriptor >= 0 ? 3 : 2;
  for (;;) {
    const int ready = PollEach(waited, count, kAnswerWaitMs);
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    if (waited[2].revents != 0 && count == 3) return ECANCELED;
    if (waited[0].revents & POLLIN) {
      ReceivedDescriptors received = ReceiveDescriptors(m_channel.Get());
      // It ended without an answer: its exit status says why.
      if (received.error == EPROTO && received.descriptors.empty()) {
        waited[0].fd = -1;
        continue;
      }
      m_handed = std::move(received.descriptors);
      return received.error;
    }
    if (waited[1].revents != 0) {
      Reap();
      return m_error != 0 ? m_error : EPROTO;
    }
  }
}

bool RunningCaptureHelper::Ended() const {
  if (m_pid <= 0) return true;
  pollfd process{m_process.Get(), POLLIN, 0};
  return poll(&process, 1, 0) > 0;
}

void RunningCaptureHelper::Finish() {
  if (m_pid <= 0) return;
  shutdown(m_channel.Get(), SHUT_WR);
  pollfd process{m_process.Get(), POLLIN, 0};
  PollEach(&process, 1, kFinishWaitMs);
}

void RunningCaptureHelper::Reap() {
  if (m_pid <= 0) return;
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  m_error = FailureOf(status);
}

namespace {

// The meter's side of a helper that counts: the counts mapped read-only, the
// helper's end watched.
class HelperCountingSource final : public DatagramSource {
 public:
  HelperCountingSource(std::filesystem::path helper, CaptureBackend backend, CaptureOptions options)
      : m_path(std::move(helper)), m_backend(backend), m_options(options) {}

  void SetStopSignal(int stopDescriptor) override { m_stop = stopDescriptor; }

  int Open(uint32_t localAddress) override {
    m_helper = std::make_unique<RunningCaptureHelper>(
        m_path, CaptureHelperArguments(localAddress, m_backend, m_options), m_stop);
    if (m_helper->Error() != 0) return m_helper->Error();
    std::vector<util::UniqueFd>& handed = m_helper->Handed();
    const bool countsInKernel = m_backend == CaptureBackend::Kernel;
    if (handed.size() != (countsInKernel ? 2u : 1u)) return EPROTO;
    if (const int error = m_page->Map(handed[0].Get()); error != 0) return error;
    if (!countsInKernel) {
      m_counts = m_page;
      return 0;
    }
    auto kernel = std::make_shared<KernelCounters>();
    if (const int error = kernel->Map(handed[1].Get()); error != 0) return error;
    m_counts = std::move(kernel);
    return 0;
  }

  // Polls only once the helper ended.
  int Descriptor() const override { return m_helper->Channel(); }
  void ReadAvailable(DatagramSink&) override {}
  void ReadRemaining(DatagramSink&) override { m_helper->Finish(); }
  uint64_t TakeDrops() override { return m_page->TakeDrops(); }
  bool WantsReopening() const override { return m_page->InterfaceMoved() || m_helper->Ended(); }
  int Ipv6Unfollowed() const override { return m_page->Ipv6Unfollowed(); }
  std::optional<CaptureBackend> Backend() const override { return m_backend; }
  std::shared_ptr<SharedCounts> Counters() const override { return m_counts; }

 private:
  const std::filesystem::path m_path;
  const CaptureBackend m_backend;
  const CaptureOptions m_options;
  int m_stop = -1;
  std::unique_ptr<RunningCaptureHelper> m_helper;
  std::shared_ptr<ReadCountsPage> m_page = std::make_shared<ReadCountsPage>();
  std::shared_ptr<SharedCounts> m_counts;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeHelperCountingSource(std::filesystem::path helper, CaptureBackend backend,
                                                         CaptureOptions options) {
  return std::make_unique<HelperCountingSource>(std::move(helper), backend, options);
}

std::string Ipv4Text(uint32_t address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace flowtally::capture
