#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace flowtally::platform {

// Desktop notifications through the freedesktop Notifications service on the
// session bus. Where no service answers (no bus, nothing owns the name, an
// error reply), the message goes to `fallback` instead, which the meter
// points at its tray icon's message. Sending never waits for the answer.
class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  using Fallback = std::function<void(const QString& summary, const QString& body)>;

  DesktopNotifier(QDBusConnection bus, Fallback fallback);

  void Notify(const QString& summary, const QString& body);

 private:
  QDBusConnection m_bus;
  Fallback m_fallback;
};

inline constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";

}  // namespace flowtally::platform
