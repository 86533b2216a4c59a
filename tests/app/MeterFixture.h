#pragma once

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "app/MeterDlg.h"
#include "meter/Sampling.h"
#include "platform/Autostart.h"
#include "store/DayTraffic.h"
#include "support/CraftedDatagram.h"
#include "support/FakeDatagramSource.h"
#include "support/FakeServices.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

// A meter window started as the program starts it, on fake services, with its
// data folder in a temporary folder. Boxes are recorded, not shown.
class MeterFixture : public ::testing::Test {
 protected:
  TempDir home;
  ScopedEnv appData{"APPDATA", home.path().c_str()};
  ScopedEnv configHome{"XDG_CONFIG_HOME", (home.path() / "config").c_str()};
  MessageBoxRecorder boxes;
  FakeHostLookup hostLookup;
  RecordingUrlOpener urlOpener;
  SimulatedClock clock{StartOfDay(2024, 3, 5)};
  FakeAdapterTable adapterTable;
  std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  DatagramFeed feed;
  int captureOpenError = 0;
  std::atomic<int> sourcesMade{0};  // one per capture worker started
  std::atomic<bool> lastCountIpv6{false};  // whether the last one was made to count IPv6
  // Makes the capture's sources; none: a fake one reading `feed`.
  std::function<std::unique_ptr<DatagramSource>()> makeSource;
  std::unique_ptr<CMeterDlg> meter;
  // The bus the meter's desktop notifications go to; none: the session bus.
  std::optional<QDBusConnection> notificationBus;

  std::filesystem::path DataFolder() const { return home.path() / "Flowtally"; }

  void StartMeter() {
    MeterServices services{hostLookup,
                           [this](const CaptureOptions& options) -> std::unique_ptr<DatagramSource> {
                             ++sourcesMade;
                             lastCountIpv6 = options.countIpv6;
                             if (makeSource) return makeSource();
                             return std::make_unique<FakeDatagramSource>(feed, captureOpenError);
                           },
                           clock, urlOpener, adapterTable, *autostart};
    if (notificationBus) services.notificationBus = *notificationBus;
    meter = std::make_unique<CMeterDlg>(services);
    meter->OnInitDialog();
    meter->show();
    QCoreApplication::processEvents();
  }

  // For tests that count and tick by hand: the meter's own timer would take
  // the counts in between.
  void StopTheMetersTimer() { meter->findChild<QTimer*>("METER_TIMER_ID")->stop(); }

  void TearDown() override {
    meter.reset();
    g_dayTable.clear();
  }
};
