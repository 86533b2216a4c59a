// Runs Flowtally's capture worker inside the benchmark's namespace, exactly
// as the meter does, on the kernel's counter, the ring or the plain socket.
//   capture_probe <watched address> <kernel|ring|socket> <sink port> [ipv6]
// With ipv6 it counts the interface's IPv6 datagrams too. Prints "ready"
// once the source receives; then, for every line read on standard input,
// after taking the kernel's counts as the meter's tick does:
// counted <bytes> dropped <datagrams> cpu_ns <ns> runs <n> download <bytes>
// process_ns <ns>, cpu_ns and runs of the worker thread: time on a CPU, and
// times it was run; process_ns the whole probe's CPU time (the meter's own).
// Where flowtally-capture reads for the probe (run without the right, with
// the helper beside it), both include the helper's time on a CPU.
// A UDP socket on the sink port (every address, IPv4 and IPv6) takes the
// datagrams (unread), so that no port-unreachable replies add traffic.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "UnreadSocket.h"
#include "capture/helper/CaptureSource.h"
#include "capture/rules/ForwardingSource.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterState.h"

using namespace flowtally::meter;
using namespace flowtally::capture;

namespace {

// A real source that notes the thread it is opened on: the worker's.
class ThreadNotingSource final : public ForwardingSource {
 public:
  ThreadNotingSource(std::unique_ptr<DatagramSource> real, std::atomic<pid_t>& thread)
      : ForwardingSource(std::move(real)), m_thread(thread) {}
  int Open(uint32_t localAddress) override {
    const int error = ForwardingSource::Open(localAddress);
    if (error == 0) m_thread = gettid();
    return error;
  }

 private:
  std::atomic<pid_t>& m_thread;
};

// The nanoseconds on a CPU of the helpers this process started (children of
// any of its threads; each runs one thread).
unsigned long long HelpersCpuNs() {
  unsigned long long running = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      std::ifstream schedstat("/proc/" + std::to_string(child) + "/schedstat");
      unsigned long long ns = 0;
      schedstat >> ns;
      running += ns;
    }
  }
  return running;
}

// The thread's schedstat: nanoseconds on a CPU (with the helpers'), waiting,
// and times it ran.
std::string ThreadCpu(pid_t thread) {
  std::ifstream schedstat("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  unsigned long long running = 0, waiting = 0, runs = 0;
  schedstat >> running >> waiting >> runs;
  return "cpu_ns " + std::to_string(running + HelpersCpuNs()) + " runs " + std::to_string(runs);
}

long long ProcessCpuNs() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return used.tv_sec * 1000000000LL + used.tv_nsec + static_cast<long long>(HelpersCpuNs());
}


}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "ipv6") == 0)) {
    std::fprintf(stderr, "usage: %s address kernel|ring|socket port [ipv6]\n", argv[0]);
    return 2;
  }
  in_addr watched{};
  if (inet_pton(AF_INET, argv[1], &watched) != 1) return 2;
  const std::optional<CaptureBackend> backend = BackendNamed(argv[2]);
  if (!backend) return 2;
  const CaptureOptions options{argc == 5, backend};

  const int sink = UnreadUdpSocket(static_cast<uint16_t>(std::atoi(argv[3])));
  if (sink < 0) return 1;

  MeterState state;
  state.m_localAddress = watched.s_addr;
  std::atomic<pid_t> workerThread{0};
  std::atomic<int> setupError{0};
  CaptureWorker worker(
      state, state.m_captureRunning,
      [&] {
        return std::make_unique<ThreadNotingSource>(MakeCaptureSource(FindCaptureHelper(), options),
                                                    workerThread);
      },
      [&](int error) { setupError = error; });
  worker.Start(state.m_localAddress);
  while (workerThread == 0 && setupError == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (setupError != 0) {
    std::fprintf(stderr, "capture set-up failed: %s\n", std::strerror(setupError));
    return 1;
  }
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    worker.TakeCountedInKernel();
    std::cout << "counted " << state.m_pendingUpload + state.m_pendingDownload << " dropped "
              << worker.Dropped() << " " << ThreadCpu(workerThread) << " download "
              << state.m_pendingDownload << " process_ns " << ProcessCpuNs() << std::endl;
  }
  worker.Stop();
  close(sink);
  return 0;
}
