#pragma once

namespace flowtally {

class CMeterDlg;
namespace platform {
class ProcessSignals;
}  // namespace platform

// SIGTERM, SIGINT and SIGHUP end the meter as Exit does; SIGUSR1 opens its menu.
void ConnectProcessSignals(platform::ProcessSignals& processSignals, CMeterDlg& meter);

// The application: builds the real services and the meter window and runs
// the program's event loop until Exit or an orderly end of the session.
class CMeterApp {
 public:
  // Returns the program's exit status.
  int InitInstance();
};

}  // namespace flowtally
