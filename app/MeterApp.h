#pragma once

class CMeterDlg;
class ProcessSignals;

// SIGTERM, SIGINT and SIGHUP end the meter as Exit does; SIGUSR1 opens its menu.
void ConnectProcessSignals(ProcessSignals& processSignals, CMeterDlg& meter);

// The application: builds the real services and the meter window and runs
// the program's event loop until Exit or an orderly end of the session.
class CMeterApp {
 public:
  // Returns the program's exit status.
  int InitInstance();
};
