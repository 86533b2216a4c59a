#include "platform/DiagnosticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace flowtally::platform {

namespace {

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = {};
  if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

DiagnosticsLog::DiagnosticsLog(std::filesystem::path file, std::uintmax_t limit)
    : m_file(std::move(file)), m_limit(limit) {}

DiagnosticsLog::~DiagnosticsLog() {
  if (m_fd >= 0) close(m_fd);
}

void DiagnosticsLog::Append(std::string_view line) {
  const std::string entry = LocalTimeNow() + " " + std::string(line) + "\n";
  const std::lock_guard lock(m_mutex);
  const int fd = LogFor(entry.size());
  if (fd < 0) return;
  // One write: lines of threads and of a second meter never interleave.
  [[maybe_unused]] const ssize_t written = write(fd, entry.data(), entry.size());
}

int DiagnosticsLog::LogFor(std::uintmax_t incoming) {
  struct stat status {};
  if (m_fd >= 0 && fstat(m_fd, &status) == 0 && static_cast<std::uintmax_t>(status.st_size) + incoming > m_limit) {
    close(m_fd);
    m_fd = -1;
    std::error_code ignored;
    std::filesystem::rename(m_file, std::filesystem::path(m_file) += ".1", ignored);
  }
  if (m_fd >= 0) return m_fd;
  std::error_code error;
  std::filesystem::create_directories(m_file.parent_path(), error);
  m_fd = open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_fd < 0 && !m_failureSaid) {
    // Said where it can be, once; never through the copy that failed.
    m_failureSaid = true;
    std::fprintf(stderr, "flowtally: cannot keep diagnostics in %s: %s\n", m_file.c_str(),
                 std::generic_category().message(errno).c_str());
  }
  return m_fd;
}

std::filesystem::path DiagnosticsLogFile() {
  const std::string stateHome = EnvironmentValue("XDG_STATE_HOME");
  // The base directory specification ignores a relative path.
  const std::filesystem::path base = !stateHome.empty() && stateHome.front() == '/'
                                         ? std::filesystem::path(stateHome)
                                         : std::filesystem::path(EnvironmentValue("HOME")) / ".local" / "state";
  return base / "flowtally" / "flowtally.log";
}

bool StandardErrorIsTheJournal() {
  const std::string stream = EnvironmentValue("JOURNAL_STREAM");  // "<device>:<inode>"
  struct stat status {};
  if (stream.empty() || fstat(STDERR_FILENO, &status) != 0) return false;
  return stream == std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace flowtally::platform
