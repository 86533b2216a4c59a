#include "app/MeterApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "app/MeterDlg.h"
#include "app/Translation.h"
#include "capture/helper/CaptureSource.h"
#include "meter/OneMeterPerFolder.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"
#include "platform/DataFolderOwner.h"
#include "platform/HostAddress.h"
#include "platform/ProcessSignals.h"
#include "platform/UrlOpener.h"
#include "store/Clock.h"
#include "store/DataFolder.h"
#include "util/Diagnostic.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

// Qt ends the process with exit(1) when the display goes away (the X server
// ended); the meter, still alive on the stack then, saves what it counted,
// and the process ends with a status that says so rather than Qt's, which
// would read as a failed save.
extern "C" void FinishCountingAtExit() {
  if (!g_meterWindow) return;
  g_meterWindow->FinishCounting();
  const int status = g_meterWindow->ExitStatus() != 0 ? g_meterWindow->ExitStatus() : kDisplayEndedStatus;
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

void ConnectProcessSignals(ProcessSignals& processSignals, CMeterDlg& meter) {
  QObject::connect(&processSignals, &ProcessSignals::endRequested, &meter, &CMeterDlg::OnMenuExit);
  QObject::connect(&processSignals, &ProcessSignals::menuRequested, &meter, &CMeterDlg::OnShowMenu);
}

std::unique_ptr<ProcessSignals> AnswerProcessSignals() {
  try {
    return std::make_unique<ProcessSignals>();
  } catch (const std::system_error& failure) {
    util::SayDiagnostic(std::string("flowtally: cannot answer SIGTERM, SIGINT, SIGHUP and SIGUSR1 (") + failure.what() +
                  "), so the meter does not start");
    return nullptr;
  }
}

int CMeterApp::InitInstance() {
  QApplication::setQuitOnLastWindowClosed(false);
  InstallTranslation(*qApp, QLocale::system());
  // Before anything is counted, so that nothing is lost when it cannot be.
  const std::unique_ptr<ProcessSignals> processSignals = AnswerProcessSignals();
  if (!processSignals) return 1;
  const std::filesystem::path dataFolder = GetDataFolder();
  DataFolderOwner owner(dataFolder);
  if (const std::optional<int> status = ClaimOrBringOwnerForward(dataFolder, owner)) return *status;

  const std::unique_ptr<HostAddressLookup> hostLookup = MakeSystemHostLookup();
  const std::unique_ptr<UrlOpener> urlOpener = MakeDesktopUrlOpener();
  const std::unique_ptr<AdapterTable> adapterTable = MakeSystemAdapterTable();
  const std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  const SystemClock clock;
  const auto captureSource = [backend = m_capture](CaptureOptions options) {
    options.backend = backend;
    return MakeCaptureSource(FindCaptureHelper(), options);
  };
  CMeterDlg meter(
      MeterServices{*hostLookup, captureSource, clock, *urlOpener, *adapterTable, *autostart});
  QObject::connect(&owner, &DataFolderOwner::comeForwardRequested, &meter, &CMeterDlg::BringForward);

  ConnectProcessSignals(*processSignals, meter);
  // The desktop session ending: save what was counted before the session goes.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &meter, &CMeterDlg::SaveCountedTraffic);
  std::atexit(FinishCountingAtExit);

  meter.OnInitDialog();
  meter.show();
  owner.TakeRequests();
  const int status = QApplication::exec();
  return status != 0 ? status : meter.ExitStatus();
}

}  // namespace flowtally
