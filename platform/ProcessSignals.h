#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace flowtally::platform {

// Turns the process signals the meter answers into Qt signals on the
// user-interface thread. The handler only writes the signal's number into a
// pipe; everything else happens in the event loop.
class ProcessSignals : public QObject {
  Q_OBJECT
 public:
  // Installs handlers for SIGTERM, SIGINT, SIGHUP and SIGUSR1, and makes a
  // write to a peer gone fail with EPIPE rather than end the process
  // (SIGPIPE). One per process.
  explicit ProcessSignals(QObject* parent = nullptr);
  ~ProcessSignals() override;

 signals:
  void endRequested();   // SIGTERM, SIGINT, SIGHUP: an orderly end
  void menuRequested();  // SIGUSR1: open the popup menu at the cursor

 private:
  void Dispatch();
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace flowtally::platform
