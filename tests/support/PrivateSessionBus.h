#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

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

  // A connection of its own to the bus, named `name`; closed with the bus.
  QDBusConnection Connect(const QString& name);
  // Owns the desktop notification service's name with `service` behind it;
  // false when that failed.
  bool ServeNotifications(QObject& service);

 private:
  TempDir m_folder;
  QProcess m_daemon;
  QString m_address;
  QString m_failure;
  QStringList m_connections;
};
