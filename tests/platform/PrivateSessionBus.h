#pragma once

#include <QProcess>
#include <QString>

#include "support/TempDir.h"

// A session bus of the test's own: a dbus-daemon with a configuration that
// lets every connection own any name and starts no services, listening in
// a fresh folder; stopped again when the object goes.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the daemon did not start; the reason is in Failure().
  const QString& Address() const { return m_address; }
  const QString& Failure() const { return m_failure; }

 private:
  TempDir m_folder;
  QProcess m_daemon;
  QString m_address;
  QString m_failure;
};
