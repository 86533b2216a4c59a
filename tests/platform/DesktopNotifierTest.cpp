#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateSessionBus.h"
#include "platform/DesktopNotifier.h"
#include "support/ProcessEventsUntil.h"
#include "support/RecordingNotificationService.h"

using namespace flowtally::platform;

namespace {

// What the notifier handed to the tray icon instead.
struct FallbackRecord {
  std::vector<std::pair<QString, QString>> shown;
  DesktopNotifier::Fallback Handler() {
    return [this](const QString& summary, const QString& body) { shown.emplace_back(summary, body); };
  }
};

struct DesktopNotifierTest : ::testing::Test {
  PrivateSessionBus bus;

  void SetUp() override {
    if (bus.Address().isEmpty()) FAIL() << bus.Failure().toStdString();
  }
};

TEST_F(DesktopNotifierTest, TheServiceOnTheBusGetsTheNotification) {
  RecordingNotificationService service;
  ASSERT_TRUE(bus.ServeNotifications(service));

  FallbackRecord fallback;
  DesktopNotifier notifier(bus.Connect("client"), fallback.Handler());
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
  ProcessEventsFor(300);
  EXPECT_TRUE(fallback.shown.empty());
  EXPECT_EQ(service.received.size(), 1u);
}

TEST_F(DesktopNotifierTest, WithoutAServiceTheTrayShowsIt) {
  FallbackRecord fallback;
  DesktopNotifier notifier(bus.Connect("client"), fallback.Handler());
  notifier.Notify("Data limit almost reached", "90 %");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !fallback.shown.empty(); }));
  EXPECT_EQ(fallback.shown.front(), std::make_pair(QString("Data limit almost reached"), QString("90 %")));
  EXPECT_EQ(fallback.shown.size(), 1u);
}

// Something owns the name but cannot show notifications: an error reply.
TEST_F(DesktopNotifierTest, AnErrorReplyFallsBackToTheTray) {
  QObject nothing;
  ASSERT_TRUE(bus.ServeNotifications(nothing));
  FallbackRecord fallback;
  DesktopNotifier notifier(bus.Connect("client"), fallback.Handler());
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
