#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace flowtally::platform {

inline constexpr std::uintmax_t kDiagnosticsLogLimit = 64 * 1024;

// The last diagnostics, kept where a desktop user finds them: a meter
// started from the menu or at log-in has no terminal to say them on. Each
// line goes, after its local time, to the end of `file`; a line that would
// take it past `limit` bytes first turns it into "<file>.1" (dropping the
// one before) and starts it anew. Nothing is made before the first line.
// Any thread.
class DiagnosticsLog {
 public:
  explicit DiagnosticsLog(std::filesystem::path file, std::uintmax_t limit = kDiagnosticsLogLimit);
  ~DiagnosticsLog();
  DiagnosticsLog(const DiagnosticsLog&) = delete;
  DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;

  void Append(std::string_view line);

 private:
  // The open log, turned over first when `incoming` bytes would overfill it; -1 when it cannot be had.
  int LogFor(std::uintmax_t incoming);

  const std::filesystem::path m_file;
  const std::uintmax_t m_limit;
  std::mutex m_mutex;
  int m_fd = -1;
  bool m_failureSaid = false;
};

// $XDG_STATE_HOME/flowtally/flowtally.log, by default
// ~/.local/state/flowtally/flowtally.log.
std::filesystem::path DiagnosticsLogFile();

// Whether standard error is systemd's journal (JOURNAL_STREAM names the
// very stream): the journal keeps the lines itself.
bool StandardErrorIsTheJournal();

}  // namespace flowtally::platform
