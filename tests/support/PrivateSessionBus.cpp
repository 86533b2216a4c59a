#include "support/PrivateSessionBus.h"

#include "platform/DesktopNotifier.h"

using namespace flowtally::platform;

namespace {

constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  const QString folder = QString::fromStdString(m_folder.path().string());
  const std::filesystem::path config = m_folder.path() / "session.conf";
  WriteWholeFile(config, QString(kConfig).arg(folder).toStdString());
  m_daemon.setProgram("dbus-daemon");
  m_daemon.setArguments({"--config-file=" + QString::fromStdString(config.string()), "--nofork",
                         "--print-address=1"});
  m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_daemon.start();
  if (!m_daemon.waitForStarted(5000)) {
    m_failure = "dbus-daemon did not start: " + m_daemon.errorString();
    return;
  }
  while (!m_daemon.canReadLine()) {
    if (!m_daemon.waitForReadyRead(5000)) {
      m_failure = "dbus-daemon printed no address";
      return;
    }
  }
  m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

QDBusConnection PrivateSessionBus::Connect(const QString& name) {
  m_connections.append(name);
  return QDBusConnection::connectToBus(m_address, name);
}

bool PrivateSessionBus::ServeNotifications(QObject& service) {
  QDBusConnection connection = Connect("notification service");
  return connection.isConnected() &&
         connection.registerObject(kNotificationsPath, &service, QDBusConnection::ExportAllSlots) &&
         connection.registerService(kNotificationsService);
}

PrivateSessionBus::~PrivateSessionBus() {
  for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
  if (m_daemon.state() == QProcess::NotRunning) return;
  m_daemon.terminate();
  if (!m_daemon.waitForFinished(5000)) m_daemon.kill();
  m_daemon.waitForFinished(5000);
}
