#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "PrivateSessionBus.h"
#include "platform/DesktopNotifier.h"
#include "support/ProcessEventsUntil.h"

namespace {

struct Notification {
  QString appName;
  uint replacesId;
  QString icon;
  QString summary;
  QString body;
  int expireTimeout;
};

// A notification service as a desktop runs one, recording what it is asked.
class RecordingNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  std::vector<Notification> received;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int expireTimeout) {
    received.push_back({appName, replacesId, icon, summary, body, expireTimeout});
    return static_cast<uint>(received.size());
  }
};

// What the notifier handed to the tray icon instead.
struct FallbackRecord {
  std::vector<std::pair<QString, QString>> shown;
  DesktopNotifier::Fallback Handler() {
    return [this](const QString& summary, const QString& body) { shown.emplace_back(summary, body); };
  }
};

struct DesktopNotifierTest : ::testing::Test {
  PrivateSessionBus bus;
  std::vector<QString> connections;

  void SetUp() override {
    if (bus.Address().isEmpty()) FAIL() << bus.Failure().toStdString();
  }
  void TearDown() override {
    for (const QString& name : connections) QDBusConnection::disconnectFromBus(name);
  }

  QDBusConnection Connect(const QString& name) {
    connections.push_back(name);
    return QDBusConnection::connectToBus(bus.Address(), name);
  }
  // Owns the notification service's name on the bus with `service` behind it.
  void Serve(QObject& service) {
    QDBusConnection serverSide = Connect("server");
    ASSERT_TRUE(serverSide.isConnected());
    ASSERT_TRUE(serverSide.registerObject(kNotificationsPath, &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverSide.registerService(kNotificationsService));
  }
};

TEST_F(DesktopNotifierTest, TheServiceOnTheBusGetsTheNotification) {
  RecordingNotificationService service;
  ASSERT_NO_FATAL_FAILURE(Serve(service));

  FallbackRecord fallback;
  DesktopNotifier notifier(Connect("client"), fallback.Handler());
  notifier.Notify("Data limit reached", "This month's traffic has reached its limit.");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !service.received.empty(); }));
  const Notification& sent = service.received.front();
  EXPECT_EQ(sent.appName, "Flowtally");
  EXPECT_EQ(sent.replacesId, 0u);
  EXPECT_EQ(sent.icon, "flowtally");
  EXPECT_EQ(sent.summary, "Data limit reached");
  EXPECT_EQ(sent.body, "This month's traffic has reached its limit.");
  EXPECT_EQ(sent.expireTimeout, -1);
  // Time for the answer to come back: nothing goes to the tray.
  QDeadlineTimer settle(300);
  ProcessEventsUntil([&] { return settle.hasExpired(); });
  EXPECT_TRUE(fallback.shown.empty());
  EXPECT_EQ(service.received.size(), 1u);
}

TEST_F(DesktopNotifierTest, WithoutAServiceTheTrayShowsIt) {
  FallbackRecord fallback;
  DesktopNotifier notifier(Connect("client"), fallback.Handler());
  notifier.Notify("Data limit almost reached", "90 %");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !fallback.shown.empty(); }));
  EXPECT_EQ(fallback.shown.front(), std::make_pair(QString("Data limit almost reached"), QString("90 %")));
  EXPECT_EQ(fallback.shown.size(), 1u);
}

// Something owns the name but cannot show notifications: an error reply.
TEST_F(DesktopNotifierTest, AnErrorReplyFallsBackToTheTray) {
  QObject nothing;
  ASSERT_NO_FATAL_FAILURE(Serve(nothing));
  FallbackRecord fallback;
  DesktopNotifier notifier(Connect("client"), fallback.Handler());
  notifier.Notify("Data limit reached", "body");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !fallback.shown.empty(); }));
  EXPECT_EQ(fallback.shown.front().first, "Data limit reached");
}

TEST(DesktopNotifierWithoutBusTest, NoBusAtAllFallsBackAtOnce) {
  FallbackRecord fallback;
  const QString name = "nowhere";
  {
    DesktopNotifier notifier(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", name),
                             fallback.Handler());
    notifier.Notify("Data limit reached", "body");
  }
  QDBusConnection::disconnectFromBus(name);
  ASSERT_EQ(fallback.shown.size(), 1u);
  EXPECT_EQ(fallback.shown.front().second, "body");
}

}  // namespace

#include "DesktopNotifierTest.moc"
