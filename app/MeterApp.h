#pragma once

#include <memory>
#include <optional>

#include "capture/rules/CaptureOptions.h"

namespace flowtally {

class CMeterDlg;
namespace platform {
class ProcessSignals;
}  // namespace platform

// SIGTERM, SIGINT and SIGHUP end the meter as Exit does; SIGUSR1 opens its menu.
void ConnectProcessSignals(platform::ProcessSignals& processSignals, CMeterDlg& meter);

// The process's signals answered; none, after a line saying why, when they
// cannot be (no descriptor left for their pipe): a meter that SIGTERM or
// SIGUSR1 would end unsaved does not start.
std::unique_ptr<platform::ProcessSignals> AnswerProcessSignals();

// The exit status when the display went away (its X server or compositor
// ended) and the meter ended after saving what it counted; a failed last save
// ends with kSaveFailedStatus then too.
inline constexpr int kDisplayEndedStatus = 3;

// The application: builds the real services and the meter window and runs
// the program's event loop until Exit or an orderly end of the session.
class CMeterApp {
 public:
  // Counting with `capture` only (--capture); none: the first backend that works.
  explicit CMeterApp(std::optional<capture::CaptureBackend> capture = std::nullopt) : m_capture(capture) {}
  // Returns the program's exit status: 0, kSaveFailedStatus; the display's
  // end ends the process with kDisplayEndedStatus instead of returning.
  int InitInstance();

 private:
  const std::optional<capture::CaptureBackend> m_capture;
};

}  // namespace flowtally
