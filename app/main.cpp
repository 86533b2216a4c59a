#include <QApplication>

#include "app/MeterApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CMeterApp meterApp;
  return meterApp.InitInstance();
}
