#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>

#include "capture/CaptureOptions.h"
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
  // Makes the capture's source, counting what `options` say; called on the
  // capture worker's thread.
  std::function<std::unique_ptr<DatagramSource>(const CaptureOptions& options)> captureSource;
  const Clock& clock;
  UrlOpener& urlOpener;
  const AdapterTable& adapterTable;
  AutostartStore& autostart;
  // Where desktop notifications go: the session bus, or a test's own.
  QDBusConnection notificationBus = QDBusConnection::sessionBus();
};
