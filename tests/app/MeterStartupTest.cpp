#include <QCloseEvent>
#include <QScreen>
#include <QTest>

#include "app/MeterDlg.h"
#include "app/RelayStatic.h"
#include "meter/CaptureSetupFailure.h"
#include "support/ProcessEventsUntil.h"
#include "MeterFixture.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

using MeterStartup = MeterFixture;

TEST_F(MeterStartup, WindowIsAFramelessTranslucentTopmostToolWindowAtTheBottomRight) {
  StartMeter();
  const Qt::WindowFlags flags = meter->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_NEAR(meter->windowOpacity(), 200 / 255.0, 0.005);

  ASSERT_EQ(meter->logicalDpiX(), 96);
  EXPECT_EQ(meter->size(), QSize(251, 96));
  EXPECT_EQ(meter->MeterControl()->geometry(), QRect(0, 0, 251, 94));
  EXPECT_EQ(meter->Meter().m_halfHeight, 47);
  EXPECT_EQ(meter->Meter().m_visibleSamples, 249);

  const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(meter->geometry().bottomRight(), workArea.bottomRight());
  EXPECT_EQ(meter->TrayIcon().toolTip(), "Flowtally");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MeterStartup, EnterEscapeAndCloseLeaveTheWindowOpen) {
  StartMeter();
  QTest::keyClick(meter.get(), Qt::Key_Return);
  QTest::keyClick(meter.get(), Qt::Key_Escape);
  EXPECT_FALSE(meter->close());
  QCoreApplication::processEvents();
  EXPECT_TRUE(meter->isVisible());
}

TEST_F(MeterStartup, WithoutSettingsTheDefaultAddressIsWatched) {
  hostLookup.resolved = Ipv4("127.0.1.1");
  hostLookup.interfaces = {{"lo", Ipv4("127.0.0.1"), true, true},
                           {"eth0", Ipv4("192.168.1.5"), true, false}};
  StartMeter();
  EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("192.168.1.5"));
}

TEST_F(MeterStartup, CaptureSetupFailureShowsTheBoxWithTheErrno) {
  captureOpenError = EPERM;
  StartMeter();
  EXPECT_TRUE(ProcessEventsUntil([&] { return boxes.boxes.size() == size_t{1}; }));
  EXPECT_EQ(boxes.boxes[0].text, kCaptureSetupFailureText);
  EXPECT_EQ(boxes.boxes[0].caption, "Error [1]");
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Error);
}

}  // namespace
