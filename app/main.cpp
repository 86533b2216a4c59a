#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "meter/CommandLine.h"
#include "app/MeterApp.h"
#include "app/QtPlatformChoice.h"
#include "capture/linux/Capabilities.h"
#include "platform/Logging.h"

using namespace flowtally;
using namespace flowtally::capture;
using namespace flowtally::platform;

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Before QApplication exists: the platform it loads is read from the environment.
void ChoosePlatformForThisSession() {
  const QtPlatformChoice choice = ChooseQtPlatform(
      {Environment("WAYLAND_DISPLAY"), Environment("QT_QPA_PLATFORM"),
       XDisplayReachable(Environment("DISPLAY"))});
  if (!choice.notice.empty()) std::cerr << choice.notice << '\n';
  if (!choice.platform.empty()) setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Before Qt reads the environment and loads plugins: a capability on the
  // meter would hand it to whatever code that lets in.
  DropCapabilitiesOfTheMeter(stderr);
  const meter::CommandLineOutcome commandLine = meter::HandleCommandLine(argc, argv, std::cout, std::cerr);
  if (commandLine.exitStatus) return *commandLine.exitStatus;
  if (commandLine.verbose) SayCaptureState();
  ChoosePlatformForThisSession();
  QApplication application(argc, argv);
  CMeterApp meterApp(commandLine.capture);
  return meterApp.InitInstance();
}
