#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"

namespace flowtally {

namespace platform {
class AdapterTable;
}  // namespace platform
namespace platform {
class AutostartStore;
}  // namespace platform
namespace store {
class Clock;
}  // namespace store
namespace platform {
class HostAddressLookup;
}  // namespace platform
namespace platform {
class UrlOpener;
}  // namespace platform

// The operating-system services the meter window calls; the program passes
// the real ones, tests pass fakes.
struct MeterServices {
  platform::HostAddressLookup& hostLookup;
  // Makes the capture's source, counting what `options` say; called on the
  // capture worker's thread.
  std::function<std::unique_ptr<capture::DatagramSource>(const capture::CaptureOptions& options)> captureSource;
  const store::Clock& clock;
  platform::UrlOpener& urlOpener;
  const platform::AdapterTable& adapterTable;
  platform::AutostartStore& autostart;
  // Where desktop notifications go: the session bus, or a test's own.
  QDBusConnection notificationBus = QDBusConnection::sessionBus();
};

}  // namespace flowtally
