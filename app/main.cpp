#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "meter/CommandLine.h"
#include "app/MeterApp.h"
#include "app/QtPlatformChoice.h"
#include "capture/linux/Capabilities.h"
#include "platform/DiagnosticsLog.h"
#include "platform/Logging.h"
#include "util/Diagnostic.h"

using namespace flowtally;
using namespace flowtally::capture;
using namespace flowtally::platform;
using namespace flowtally::util;

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Before QApplication exists: the platform it loads is read from the
// environment. False when there is no display (Qt would abort).
bool ChoosePlatformForThisSession(int argc, char** argv, bool xServerTakesTheMeter) {
  std::string_view chosen = PlatformArgument(argc, argv);
  if (chosen.empty()) chosen = Environment("QT_QPA_PLATFORM");
  // A compositor that started the meter may hand it its connection instead.
  const bool waylandReachable = !Environment("WAYLAND_SOCKET").empty() ||
                                WaylandDisplayReachable(Environment("WAYLAND_DISPLAY"), Environment("XDG_RUNTIME_DIR"));
  const QtPlatformChoice choice = ChooseQtPlatform(
      {Environment("WAYLAND_DISPLAY"), chosen, xServerTakesTheMeter, waylandReachable});
  if (!choice.notice.empty()) std::cerr << choice.notice << '\n';
  if (!choice.platform.empty()) setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  return !choice.noDisplay;
}

// A meter started from the menu or at log-in says its diagnostics where
// nobody reads them: while it lives, they are kept in a log too, unless the
// journal keeps its standard error.
class KeptDiagnostics {
 public:
  KeptDiagnostics() {
    if (StandardErrorIsTheJournal()) return;
    CopyDiagnosticsTo([log = &m_log](std::string_view line) { log->Append(line); });
    CopyQtWarningsToDiagnostics();
  }
  ~KeptDiagnostics() { CopyDiagnosticsTo(nullptr); }
  KeptDiagnostics(const KeptDiagnostics&) = delete;
  KeptDiagnostics& operator=(const KeptDiagnostics&) = delete;

 private:
  DiagnosticsLog m_log{DiagnosticsLogFile()};
};

}  // namespace

int main(int argc, char** argv) {
  // Before Qt reads the environment and loads plugins: a capability on the
  // meter would hand it to whatever code that lets in.
  DropCapabilitiesOfTheMeter(stderr);
  const meter::CommandLineOutcome commandLine = meter::HandleCommandLine(argc, argv, std::cout, std::cerr);
  if (commandLine.exitStatus) return *commandLine.exitStatus;
  if (commandLine.verbose) SayCaptureState();
  XServerConnection xServer(Environment("DISPLAY"));
  if (!ChoosePlatformForThisSession(argc, argv, xServer.Made())) return 1;
  const KeptDiagnostics keptDiagnostics;
  QApplication application(argc, argv);
  xServer.Close();
  CMeterApp meterApp(commandLine.capture);
  return meterApp.InitInstance();
}
