#pragma once

#include <memory>
#include <optional>

#include "capture/CaptureOptions.h"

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

// The application: builds the real services and the meter window and runs
// the program's event loop until Exit or an orderly end of the session.
class CMeterApp {
 public:
  // Counting with `capture` only (--capture); none: the first backend that works.
  explicit CMeterApp(std::optional<capture::CaptureBackend> capture = std::nullopt) : m_capture(capture) {}
  // Returns the program's exit status.
  int InitInstance();

 private:
  const std::optional<capture::CaptureBackend> m_capture;
};

}  // namespace flowtally
