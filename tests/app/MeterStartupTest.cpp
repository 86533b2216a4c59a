#include <QCloseEvent>
#include <QScreen>
#include <QTest>
#include <new>
#include <stdexcept>
#include <system_error>

#include "app/MeterDlg.h"
#include "app/RelayStatic.h"
#include "meter/CaptureSetupFailure.h"
#include "res/resource.h"
#include "store/DataFolder.h"
#include "store/UserSettingsFile.h"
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

// Moved and made wider, ended and started again as a user does it.
TEST_F(MeterStartup, WithRememberPositionTheMeterStartsWhereItWasLeft) {
  CreateDataFolder(DataFolder());
  WriteWholeFile(DataFolder() / "flowtally.ini", "[General]\nrememberPosition=true\n");
  StartMeter();
  meter->move(40, 50);
  meter->resize(400, meter->height());
  QCoreApplication::processEvents();
  meter->OnMenuExit();
  meter.reset();
  EXPECT_EQ(ReadMeterPlace(DataFolder() / "flowtally.ini"), (MeterPlace{40, 50, 400}));

  StartMeter();
  EXPECT_EQ(meter->geometry(), QRect(40, 50, 400, 96));
  EXPECT_EQ(meter->MeterControl()->width(), 400) << "the control follows the remembered width";
  EXPECT_EQ(meter->Meter().m_visibleSamples, 398);
}

// A place on a screen that is no longer there, or the check box off: the
// corner. The place a meter ends in is kept only while the box is on.
TEST_F(MeterStartup, APlaceNoScreenHoldsOrOneNotToBeRememberedStartsInTheCorner) {
  const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"[General]\nrememberPosition=true\nmeterX=-5000\nmeterY=50\nmeterWidth=400\n",
       "[General]\nrememberPosition=true\nmeterX=60\nmeterY=70\nmeterWidth=251\n"},
      {"[General]\nmeterX=40\nmeterY=50\nmeterWidth=400\n", "[General]\nmeterX=40\nmeterY=50\nmeterWidth=400\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.before);
    CreateDataFolder(DataFolder());
    WriteWholeFile(DataFolder() / "flowtally.ini", row.before);
    StartMeter();
    EXPECT_EQ(meter->size(), QSize(251, 96));
    EXPECT_EQ(meter->geometry().bottomRight(), workArea.bottomRight());
    meter->move(60, 70);
    QCoreApplication::processEvents();
    meter->OnMenuExit();
    meter.reset();
    EXPECT_EQ(ReadWholeFile(DataFolder() / "flowtally.ini"), row.after);
  }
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

// A source factory that throws ends neither the worker nor the program: the
// set-up failed, as when a source cannot open, and Exit still saves.
TEST_F(MeterStartup, ASourceFactoryThatThrowsFailsTheSetUpAndTheMeterSavesAtExit) {
  struct Case {
    std::function<void()> thrower;
    int error;
  };
  const Case cases[] = {
      {[] { throw std::system_error(EMFILE, std::generic_category(), "no pipe for the helper"); }, EMFILE},
      {[] { throw std::bad_alloc(); }, ENOMEM},
      {[] { throw std::runtime_error("no helper path"); }, ENOTRECOVERABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    boxes.boxes.clear();
    makeSource = [&]() -> std::unique_ptr<DatagramSource> {
      c.thrower();
      return nullptr;
    };
    StartMeter();
    ASSERT_TRUE(ProcessEventsUntil([&] { return boxes.boxes.size() == size_t{1}; }));
    EXPECT_EQ(boxes.boxes[0].text, kCaptureSetupFailureText);
    EXPECT_EQ(boxes.boxes[0].caption, "Error [" + std::to_string(c.error) + "]");
    meter->OnTimer(METER_TIMER_ID);
    EXPECT_TRUE(meter->TrayIcon().toolTip().contains(
        QString::fromStdString("Not counting: " + std::generic_category().message(c.error))))
        << meter->TrayIcon().toolTip().toStdString();
    meter->OnMenuExit();
    EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder() / "stats.dat"));
    meter.reset();
    std::filesystem::remove(DataFolder() / "stats.dat");
  }
}

}  // namespace
