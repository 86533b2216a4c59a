#include <csignal>

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/MeterApp.h"
#include "app/RelayStatic.h"
#include "platform/ProcessSignals.h"
#include "res/resource.h"
#include "support/ProcessEventsUntil.h"
#include "MeterFixture.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint local) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class MeterInteraction : public MeterFixture {
 protected:
  void SetUp() override {
    StartMeter();
    QCursor::setPos(400, 300);
  }

  // Runs `open`, and records the popup menu that it opens, then closes it
  // (choosing `choose` when given). The menu is looked for every 10 ms while
  // `open` runs, for up to a second: none by then is no menu.
  struct SeenMenu {
    bool opened = false;
    QRect geometry;
  };
  SeenMenu OpenAndWatchMenu(const std::function<void()>& open, const QString& choose = {}) {
    SeenMenu seen;
    QTimer poller;
    int polls = 0;
    QObject::connect(&poller, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        if (++polls >= 100) poller.stop();
        return;
      }
      poller.stop();
      seen.opened = true;
      seen.geometry = menu->geometry();
      for (QAction* action : menu->actions()) {
        if (!choose.isEmpty() && action->text() == choose) {
          // As a user would choose it: highlight the item, press Enter.
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      menu->close();
    });
    poller.start(10);
    open();
    // A menu opened from the event loop (a signal, a queued command) comes
    // after `open` returned.
    while (poller.isActive()) QTest::qWait(10);
    return seen;
  }
};

TEST_F(MeterInteraction, DragMovesByTheCursorsTravelAndKeepsTheSize) {
  const QRect before = meter->geometry();
  QWidget* control = meter->MeterControl();
  const QPoint grab(60, 40);
  const QPoint screenGrab = control->mapToGlobal(grab);
  SendMouse(control, QEvent::MouseButtonPress, Qt::LeftButton, grab);
  // Moves are given in screen terms, so the window's own move does not matter.
  for (QPoint travel : {QPoint(-10, -5), QPoint(-37, -21)}) {
    const QPoint screen = screenGrab + travel;
    QMouseEvent move(QEvent::MouseMove, control->mapFromGlobal(screen), screen, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
  }
  SendMouse(control, QEvent::MouseButtonRelease, Qt::LeftButton, control->mapFromGlobal(screenGrab + QPoint(-37, -21)));
  EXPECT_TRUE(ProcessEventsUntil([&] { return meter->geometry() == before.translated(-37, -21); }));
  // Moves after the release no longer drag.
  QMouseEvent stray(QEvent::MouseMove, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(control, &stray);
  QCoreApplication::processEvents();
  EXPECT_EQ(meter->geometry(), before.translated(-37, -21));
}

TEST_F(MeterInteraction, WideningPast1000PixelsSetsTheWidthBackTo1000) {
  meter->move(20, 30);
  EXPECT_TRUE(ProcessEventsUntil([&] { return meter->pos() == QPoint(20, 30); }));
  meter->resize(1200, 96);
  EXPECT_TRUE(ProcessEventsUntil([&] { return meter->width() == 1000; }));
  EXPECT_EQ(meter->geometry(), QRect(20, 30, 1000, 96));
  EXPECT_EQ(meter->Meter().m_visibleSamples, 998);
  EXPECT_EQ(meter->MeterControl()->size(), QSize(1000, 96));
  EXPECT_EQ(meter->Meter().m_halfHeight, 48);
}

TEST_F(MeterInteraction, SizesOutsideTheHistoryKeepEveryIndexInside) {
  for (int width : {2, 1}) {
    meter->resize(width, 40);
    EXPECT_TRUE(ProcessEventsUntil([&] { return meter->width() == width; }));
    meter->OnTimer(METER_TIMER_ID);
    meter->repaint();
  }
  EXPECT_EQ(meter->Meter().m_visibleSamples, -1);
  // The size report that still sees an over-wide window, before the limit acts.
  meter->OnSize(0, 1200, 96);
  EXPECT_EQ(meter->Meter().m_visibleSamples, 1198);
  meter->OnTimer(METER_TIMER_ID);
  meter->repaint();
  meter->OnSize(0, 1000, 96);
  EXPECT_EQ(meter->Meter().m_visibleSamples, 998);
}

TEST_F(MeterInteraction, MenuHasItsSevenPositions) {
  ASSERT_NE(g_popupMenu, nullptr);
  const QList<QAction*> actions = g_popupMenu->actions();
  ASSERT_EQ(actions.size(), 7);
  const std::vector<std::pair<QString, int>> expected = {
      {"Options...", ID_MENU_OPTIONS}, {"Statistics...", ID_MENU_STATISTICS}, {"", 0},
      {"Online help", ID_MENU_HELP},   {"About...", ID_MENU_ABOUT},           {"", 0},
      {"Exit", ID_MENU_EXIT}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(actions[i]->isSeparator(), expected[i].second == 0) << i;
    EXPECT_EQ(actions[i]->text(), expected[i].first) << i;
    if (!actions[i]->isSeparator()) {
      EXPECT_EQ(actions[i]->data().toInt(), expected[i].second) << i;
    }
  }
}

TEST_F(MeterInteraction, RightPressOpensTheMenuWithItsRightEdgeAtTheCursor) {
  const SeenMenu seen = OpenAndWatchMenu(
      [&] { SendMouse(meter->MeterControl(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(30, 30)); });
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.geometry.right() + 1, 400);
  EXPECT_EQ(seen.geometry.top(), 300);
}

TEST_F(MeterInteraction, TrayContextRequestAndSigusr1OpenTheMenu) {
  EXPECT_TRUE(OpenAndWatchMenu([&] { meter->OnTrayNotify(QSystemTrayIcon::Context); }).opened);

  ProcessSignals processSignals;
  ConnectProcessSignals(processSignals, *meter);
  EXPECT_TRUE(OpenAndWatchMenu([&] {
                raise(SIGUSR1);
                QTest::qWait(60);
              }).opened);
}

TEST_F(MeterInteraction, OtherTrayClicksOpenNoMenuAndTheLeftButtonBringsTheMeterForward) {
  for (auto reason : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick}) {
    EXPECT_FALSE(OpenAndWatchMenu([&] { meter->OnTrayNotify(reason); }).opened);
  }
  meter->hide();
  meter->OnTrayNotify(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(meter->isVisible());
  // The window system hands the meter the focus.
  EXPECT_TRUE(ProcessEventsUntil([&] { return QGuiApplication::focusWindow() == meter->windowHandle(); }));
}

TEST_F(MeterInteraction, OnlineHelpOpensTheShippedPageAfterTheMenuHasClosed) {
  bool menuOpenDuringCommand = true;
  urlOpener.onOpen = [&] { menuOpenDuringCommand = QApplication::activePopupWidget() != nullptr; };
  OpenAndWatchMenu([&] { meter->ShowPopupMenu(); }, "Online help");
  EXPECT_TRUE(ProcessEventsUntil([&] { return urlOpener.opened.size() == size_t{1}; }));
  EXPECT_FALSE(menuOpenDuringCommand);
  const QUrl page(QString::fromStdString(urlOpener.opened[0]));
  EXPECT_TRUE(page.isLocalFile());
  EXPECT_TRUE(QFileInfo::exists(page.toLocalFile())) << urlOpener.opened[0];
  EXPECT_TRUE(page.toLocalFile().endsWith("help.html"));
}

TEST_F(MeterInteraction, ExitFromTheMenuEndsTheEventLoopAndSavesTheLog) {
  QTimer::singleShot(0, [&] { OpenAndWatchMenu([&] { meter->ShowPopupMenu(); }, "Exit"); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(meter->TrayIcon().isVisible());
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "stats.dat"));
}

}  // namespace
