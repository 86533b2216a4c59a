#include "platform/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/Logging.h"

namespace flowtally::platform {

namespace {

// A service that is being started on demand may take a while; beyond this
// the message is shown the other way.
constexpr int kReplyTimeoutMs = 10000;

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, Fallback fallback)
    : m_bus(std::move(bus)), m_fallback(std::move(fallback)) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body) {
  if (!m_bus.isConnected()) {
    qCInfo(lcNotify) << "no session bus:" << m_bus.lastError().message();
    m_fallback(summary, body);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                     kNotificationsInterface, "Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's default)
  call << QStringLiteral("Flowtally") << 0u << QStringLiteral("flowtally") << summary << body << QStringList()
       << QVariantMap() << -1;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body] {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (!reply.isError()) return;
    qCInfo(lcNotify) << "no notification service:" << reply.error().message();
    m_fallback(summary, body);
  });
}

}  // namespace flowtally::platform
