#include "support/ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>

#include "capture/linux/Capabilities.h"

using namespace flowtally::capture;

int RunInChild(const std::function<int()>& body) {
  // Output still buffered would otherwise be written twice, once by each.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int status = 255;
    // Nothing may leave the body: the child would run on as a copy of the test.
    try {
      status = body();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "child process: %s\n", error.what());
    }
    std::fflush(nullptr);  // _exit does not: keep what the body printed
    _exit(status & 0xff);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

HoldingChild::HoldingChild(const std::function<bool()>& setUp) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  std::fflush(nullptr);
  m_child = fork();
  if (m_child == 0) {
    close(ready[0]);
    close(release[1]);
    const char done = setUp() ? 'y' : 'n';
    std::fflush(nullptr);
    if (write(ready[1], &done, 1) == 1) {
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  m_release = release[1];
  char done = 'n';
  m_ready = m_child > 0 && read(ready[0], &done, 1) == 1 && done == 'y';
  close(ready[0]);
}

HoldingChild::~HoldingChild() {
  if (m_release >= 0) close(m_release);
  if (m_child > 0) waitpid(m_child, nullptr, 0);
}

bool DropRoot() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kNobodyGroup) == 0 && setuid(kNobodyUser) == 0;
}

int RunAsOrdinaryUser(const std::function<int()>& body) {
  return RunInChild([&] {
    if (!DropRoot() || HeldCapabilities() != 0) return 100;
    return body();
  });
}

std::vector<std::string> CapabilityStatusLines() {
  std::ifstream status("/proc/self/status");
  std::vector<std::string> lines;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Cap", 0) == 0 && line.rfind("CapBnd", 0) != 0) lines.push_back(line);
  }
  return lines;
}
