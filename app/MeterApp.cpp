#include "app/MeterApp.h"

#include <QApplication>

#include "app/MeterDlg.h"
#include "capture/FirstOpeningSource.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"
#include "platform/HostAddress.h"
#include "platform/ProcessSignals.h"
#include "platform/UrlOpener.h"
#include "store/Clock.h"

void ConnectProcessSignals(ProcessSignals& processSignals, CMeterDlg& meter) {
  QObject::connect(&processSignals, &ProcessSignals::endRequested, &meter, &CMeterDlg::OnMenuExit);
  QObject::connect(&processSignals, &ProcessSignals::menuRequested, &meter, &CMeterDlg::OnShowMenu);
}

int CMeterApp::InitInstance() {
  QApplication::setQuitOnLastWindowClosed(false);
  const std::unique_ptr<HostAddressLookup> hostLookup = MakeSystemHostLookup();
  const std::unique_ptr<UrlOpener> urlOpener = MakeDesktopUrlOpener();
  const std::unique_ptr<AdapterTable> adapterTable = MakeSystemAdapterTable();
  const std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  const SystemClock clock;
  CMeterDlg meter(MeterServices{*hostLookup, [] { return MakeCaptureSource(); }, clock,
                                *urlOpener, *adapterTable, *autostart});

  ProcessSignals processSignals;
  ConnectProcessSignals(processSignals, meter);
  // The desktop session ending: save what was counted before the session goes.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &meter, &CMeterDlg::SaveCountedTraffic);

  meter.OnInitDialog();
  meter.show();
  return QApplication::exec();
}
