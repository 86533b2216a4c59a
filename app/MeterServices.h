#pragma once

#include <QDBusConnection>

#include "capture/CaptureWorker.h"

class AdapterTable;
class AutostartStore;
class Clock;
class HostAddressLookup;
class UrlOpener;

// The operating-system services the meter window calls; the program passes
// the real ones, tests pass fakes.
struct MeterServices {
  HostAddressLookup& hostLookup;
  DatagramSourceFactory captureSource;
  const Clock& clock;
  UrlOpener& urlOpener;
  const AdapterTable& adapterTable;
  AutostartStore& autostart;
  // Where desktop notifications go: the session bus, or a test's own.
  QDBusConnection notificationBus = QDBusConnection::sessionBus();
};
