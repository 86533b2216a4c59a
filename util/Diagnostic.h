#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace flowtally::util {

// Says one diagnostics line (without its line end) on standard error, and
// hands it to the copy set by CopyDiagnosticsTo. Any thread.
void SayDiagnostic(std::string_view line);

// Where a copy of each line goes from now on (a log a desktop user can
// find); none: standard error alone. Set before other threads say anything.
void CopyDiagnosticsTo(std::function<void(std::string_view line)> copy);

// Hands a line that was said on standard error another way (Qt's own
// messages) to the copy alone.
void CopyDiagnostic(std::string_view line);

// Failures the program carries on after, each said in one line on standard
// error ("flowtally: <what>: <the errno text>") so that it leaves a trace.
// Nothing else is printed while the program runs well.
void WarnFailure(std::string_view what, int error);

// A failure that can come back again and again (at every wake-up, every
// second) is said once, and again only when its errno changes.
class RepeatingFailure {
 public:
  explicit RepeatingFailure(std::string_view what) : m_what(what) {}
  // `error` 0: the failure has ended; the next one is said again. `subject`
  // (a path, an address) follows the fixed text.
  void Report(int error, std::string_view subject = {});

 private:
  const std::string m_what;
  std::atomic<int> m_lastError{0};
};

}  // namespace flowtally::util
