#include <QApplication>

#include <cstdio>

#include "app/MeterApp.h"
#include "capture/Capabilities.h"

int main(int argc, char** argv) {
  // Before Qt reads the environment and loads plugins: a capability on the
  // meter would hand it to whatever code that lets in.
  DropCapabilitiesOfTheMeter(stderr);
  QApplication application(argc, argv);
  CMeterApp meterApp;
  return meterApp.InitInstance();
}
