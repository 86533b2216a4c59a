#include <cerrno>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "dialogs/LinkStatic.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"
#include "meter/CaptureSetupFailure.h"
#include "platform/HelpPage.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "support/ProcessEventsUntil.h"
#include "MeterFixture.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

// The meter watches 127.0.0.1 (no host name, no interfaces); Options offers
// two interfaces.
class MeterCommands : public MeterFixture {
 protected:
  void SetUp() override {
    adapterTable.adapters = {{"lo", "127.0.0.1"}, {"eth0", "192.168.1.5"}};
    StartMeter();
    StopTheMetersTimer();
  }

  // Runs the Options command; `answer` acts on the open dialog.
  void RunOptions(const std::function<void(COptionsDlg&)>& answer) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
    meter->OnMenuOptions();
  }
  static void Choose(COptionsDlg& dialog, const char* label, bool transparent) {
    dialog.m_interfaceBox->setCurrentIndex(dialog.m_interfaceBox->findText(label));
    dialog.findChild<QCheckBox*>("IDC_TRANSPARENT_TEXT")->setChecked(transparent);
    dialog.findChild<QPushButton*>("IDOK")->click();
  }

  // The pending counters hold exactly what the worker counted from `from`.
  uint64_t CountedFrom(const char* from) {
    const uint64_t before = meter->Meter().m_pendingUpload.load();
    feed.Push(Ipv4Header(from, "10.9.9.9", 986));
    // A datagram from the watched address arrives last, so that once it is
    // counted the worker has seen the first one too. It is in once the count
    // is 100 more than a multiple of the first one's 1000: "at least 100"
    // would hold as soon as a counted first one alone came in.
    const char* watched = meter->Meter().m_localAddress == Ipv4("127.0.0.1") ? "127.0.0.1" : "192.168.1.5";
    feed.Push(Ipv4Header(watched, "10.9.9.9", 86));
    // Counted so far: 1000 (the first alone), then 1100; or 0, then 100. The
    // first alone is no end: the watched one may still be on its way.
    EXPECT_TRUE(ProcessEventsUntil([&] {
      const uint64_t counted = meter->Meter().m_pendingUpload.load() - before;
      return counted % 1000 == 100;
    }));
    return meter->Meter().m_pendingUpload.load() - before - 100;
  }
  std::string Settings() const { return ReadWholeFile(DataFolder() / "conf01.dat"); }
};

TEST_F(MeterCommands, OptionsWithANewInterfaceRestartsCountingOnItAndSavesTheSettings) {
  RunOptions([](COptionsDlg& dialog) { Choose(dialog, "eth0[192.168.1.5]", true); });
  EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("192.168.1.5"));
  EXPECT_EQ(meter->Meter().m_transparentText, 1);
  EXPECT_EQ(Settings(), "83994816 1");
  EXPECT_EQ(CountedFrom("192.168.1.5"), 1000u);
  EXPECT_EQ(CountedFrom("127.0.0.1"), 0u);
  EXPECT_EQ(sourcesMade, 2);
}

TEST_F(MeterCommands, OptionsWithTheWatchedInterfaceStillSavesTheSettings) {
  RunOptions([](COptionsDlg& dialog) { Choose(dialog, "lo[127.0.0.1]", false); });
  EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("127.0.0.1"));
  EXPECT_EQ(Settings(), "16777343 0");
  EXPECT_EQ(CountedFrom("127.0.0.1"), 1000u);
  EXPECT_EQ(sourcesMade, 1);  // the worker was left alone
}

TEST_F(MeterCommands, OptionsSavesTheBillingSettingsBesideTheDesignedFile) {
  RunOptions([](COptionsDlg& dialog) {
    dialog.findChild<QSpinBox*>("IDC_MONTH_START_DAY")->setValue(20);
    dialog.findChild<QDoubleSpinBox*>("IDC_MONTHLY_LIMIT")->setValue(2);
    Choose(dialog, "lo[127.0.0.1]", false);
  });
  EXPECT_EQ(meter->Settings(), (UserSettings{20, 2147483648u, 90, false, {}}));
  EXPECT_EQ(Settings(), "16777343 0") << "conf01.dat keeps its designed bytes";
  EXPECT_EQ(ReadWholeFile(DataFolder() / "flowtally.ini"),
            "[General]\ncountIpv6=false\nmonthStartDay=20\nmonthlyLimitBytes=2147483648\nwarnPercent=90\n")
      << "the default units add no key";
}

// Statistics opens with the settings Options took: the billing month and the units.
TEST_F(MeterCommands, StatisticsShowsTheBillingMonthsInTheChosenUnits) {
  RunOptions([](COptionsDlg& dialog) {
    dialog.findChild<QSpinBox*>("IDC_MONTH_START_DAY")->setValue(15);
    auto* base = dialog.findChild<QComboBox*>("IDC_UNIT_BASE");
    base->setCurrentIndex(base->findText("1000"));
    Choose(dialog, "lo[127.0.0.1]", false);
  });
  g_dayTable = {{"2024-03-14", 1000, 0}, {"2024-03-15", 2500, 0}};
  std::vector<QString> labels;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CStatsDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->OnMonths();
    const QAbstractItemModel& rows = *dialog->m_list->model();
    for (int row = 0; row < rows.rowCount(); ++row) {
      labels.push_back(rows.index(row, 0).data().toString() + " " + rows.index(row, 1).data().toString());
    }
    dialog->close();
  });
  meter->OnMenuStatistics();
  EXPECT_EQ(labels, (std::vector<QString>{"2024-02-15 to 2024-03-14 1.00 kB", "2024-03-15 to 2024-04-14 2.50 kB",
                                          "Total 3.50 kB"}));
}

// "eth0[...]" sorts before the watched "lo[...]": OK at once, as a user who
// only came for another setting presses it, keeps the watched interface.
TEST_F(MeterCommands, OptionsOpensOnTheWatchedInterfaceSoOkAtOnceKeepsIt) {
  QString selected;
  RunOptions([&](COptionsDlg& dialog) {
    selected = dialog.m_interfaceBox->currentText();
    dialog.findChild<QPushButton*>("IDOK")->click();
  });
  EXPECT_EQ(selected, "lo[127.0.0.1]");
  EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("127.0.0.1"));
  EXPECT_EQ(sourcesMade, 1);
}

// The locked filter of the capture's socket passes IPv6 or not: turning it
// on or off starts a new worker with a new socket, on the same address.
TEST_F(MeterCommands, CountIpv6TrafficRestartsTheCaptureAsAskedAndIsSaved) {
  // The first worker's source is made on its own thread: counted before the
  // restarts, so that each of them adds one.
  ASSERT_TRUE(ProcessEventsUntil([&] { return sourcesMade == 1; }));
  EXPECT_FALSE(lastCountIpv6.load());
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "turned on" : "turned off");
    const int before = sourcesMade;
    RunOptions([on](COptionsDlg& dialog) {
      dialog.findChild<QCheckBox*>("IDC_COUNT_IPV6")->setChecked(on);
      Choose(dialog, "lo[127.0.0.1]", false);
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return sourcesMade == before + 1; }));
    EXPECT_EQ(lastCountIpv6.load(), on);
    EXPECT_EQ(meter->Settings().countIpv6, on);
    EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("127.0.0.1"));
    EXPECT_NE(ReadWholeFile(DataFolder() / "flowtally.ini")
                  .find(on ? "countIpv6=true\n" : "countIpv6=false\n"),
              std::string::npos);
    EXPECT_EQ(CountedFrom("127.0.0.1"), 1000u) << "counts on after the restart";
  }
  RunOptions([](COptionsDlg& dialog) { Choose(dialog, "lo[127.0.0.1]", false); });
  EXPECT_EQ(sourcesMade, 3) << "unchanged, the worker is left alone";
}

TEST_F(MeterCommands, CancelChangesNothing) {
  RunOptions([](COptionsDlg& dialog) {
    dialog.m_interfaceBox->setCurrentIndex(dialog.m_interfaceBox->findText("eth0[192.168.1.5]"));
    dialog.findChild<QPushButton*>("IDCANCEL")->click();
  });
  EXPECT_EQ(meter->Meter().m_localAddress, Ipv4("127.0.0.1"));
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "conf01.dat"));
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "flowtally.ini"));
}

// flowtally.ini asks for IPv6 when the meter starts: its first capture counts it.
class MeterStartedCountingIpv6 : public MeterFixture {};

TEST_F(MeterStartedCountingIpv6, TheFirstCaptureIsAskedForIpv6) {
  std::filesystem::create_directories(DataFolder());
  WriteWholeFile(DataFolder() / "flowtally.ini", "[General]\ncountIpv6=true\n");
  StartMeter();
  EXPECT_TRUE(ProcessEventsUntil([&] { return sourcesMade == 1; }));
  EXPECT_TRUE(lastCountIpv6.load());
}

// The capture's set-up failed for want of the right (flowtally-capture
// without CAP_NET_RAW): the box, and the tooltip's second line until a worker
// counts again.
class MeterCommandsWithoutTheRight : public MeterCommands {
 protected:
  void SetUp() override {
    captureOpenError = EPERM;
    MeterCommands::SetUp();
  }
  // The tooltip's first two lines after a tick.
  QString TipAfterTick() {
    meter->OnTimer(METER_TIMER_ID);
    return meter->TrayIcon().toolTip().section('\n', 0, 1);
  }
};

TEST_F(MeterCommandsWithoutTheRight, TheBoxAndTheTooltipSayNothingIsCountedUntilCountingStarts) {
  ASSERT_TRUE(ProcessEventsUntil([&] { return boxes.boxes.size() == size_t{1}; }));
  EXPECT_EQ(boxes.boxes[0].text, kCaptureSetupFailureText);
  EXPECT_EQ(boxes.boxes[0].caption, "Error [1]");
  const QString notCounting =
      "Flowtally\nNot counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel's counter)";
  EXPECT_EQ(TipAfterTick(), notCounting);
  EXPECT_EQ(TipAfterTick(), notCounting) << "the line stays while nothing is counted";

  captureOpenError = 0;
  RunOptions([](COptionsDlg& dialog) { Choose(dialog, "eth0[192.168.1.5]", false); });
  EXPECT_EQ(CountedFrom("192.168.1.5"), 1000u);
  EXPECT_EQ(TipAfterTick(), "Flowtally\nDownload: 0 b/s");
  EXPECT_EQ(boxes.boxes.size(), size_t{1});
}

TEST_F(MeterCommands, StatisticsAndAboutOpenTheirDialogs) {
  for (const auto& [run, caption] : std::vector<std::pair<std::function<void()>, QString>>{
           {[&] { meter->OnMenuStatistics(); }, "Statistics"}, {[&] { meter->OnMenuAbout(); }, "About"}}) {
    QString seen;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      seen = dialog->windowTitle();
      dialog->close();
    });
    run();
    EXPECT_EQ(seen, caption);
  }
}

// Asked for again while it is open (the tray icon's menu and the menu signal
// reach the meter meanwhile), each dialog stays the one open, in front.
TEST_F(MeterCommands, EachDialogAskedForAgainWhileOpenOpensNoSecondOne) {
  for (const auto& [run, caption] : std::vector<std::pair<std::function<void()>, QString>>{
           {[&] { meter->OnMenuOptions(); }, "Options"},
           {[&] { meter->OnMenuStatistics(); }, "Statistics"},
           {[&] { meter->OnMenuAbout(); }, "About"}}) {
    SCOPED_TRACE(caption.toStdString());
    QWidget* first = nullptr;
    int open = 0;
    QWidget* inFront = nullptr;
    QTimer::singleShot(0, [&] {
      first = QApplication::activeModalWidget();
      ASSERT_NE(first, nullptr);
      // Runs in the loop of a second dialog, should one open; closes them all.
      QTimer::singleShot(0, [&] {
        inFront = QApplication::activeModalWidget();
        for (QWidget* window : QApplication::topLevelWidgets()) {
          if (qobject_cast<QDialog*>(window) != nullptr && window->isVisible() && window->windowTitle() == caption) {
            ++open;
            window->close();
          }
        }
      });
      run();
    });
    run();
    EXPECT_EQ(open, 1);
    EXPECT_EQ(inFront, first);
  }
}

TEST_F(MeterCommands, OnlineHelpThatNothingOpensSaysSoInTheBoxOfAFailedOpen) {
  struct Case {
    int openError;
    std::string text;
  };
  const Case cases[] = {
      {31, "Unable to open hyperlink:\n\n" + OpenErrorText(31)},  // no browser, no handler
      {2, "Unable to open hyperlink:\n\n" + OpenErrorText(2)},    // no help page
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    urlOpener.result = c.openError;
    meter->OnMenuHelp();
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.openError;
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].caption, ApplicationName());
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  }
  boxes.boxes.clear();
  urlOpener.result = 0;
  meter->OnMenuHelp();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(urlOpener.opened.back(), HelpPageUrl());
}

}  // namespace
