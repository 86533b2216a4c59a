#include "meter/TrayToolTip.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <winerror.h>

#include "util/WideText.h"
#endif

namespace flowtally::meter {

namespace {

#ifdef _WIN32
// Why nothing is counted, in Windows' own words: its sources say why in
// Windows Sockets or Windows errors.
std::string NotCountingLine(int setupError) {
  if (setupError == ERROR_NOT_FOUND) return "Not counting: no interface holds the watched address";
  return "Not counting: " + util::SystemErrorText(static_cast<unsigned long>(setupError));
}
#else
// Why nothing is counted, in the words of the capture's set-up:
// flowtally-capture counts when the meter has no right to open the socket.
std::string NotCountingLine(int setupError) {
  switch (setupError) {
    case EPERM:
      return "Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the "
             "kernel's counter)";
    case ENOENT:
      return "Not counting: flowtally-capture is not installed";
    case EACCES:
      return "Not counting: flowtally-capture cannot be run";
    case ETIMEDOUT:
      return "Not counting: flowtally-capture does not answer";
    case EPROTO:
      return "Not counting: flowtally-capture ended without counting";
    case EADDRNOTAVAIL:
      return "Not counting: no interface holds the watched address";
    default:
      return "Not counting: " + std::generic_category().message(setupError);
  }
}
#endif

}  // namespace

std::string TrayToolTip(uint64_t dropped, int setupError, const std::optional<TrafficSummary>& traffic,
                        const std::string& scope) {
  std::string tip = "Flowtally";
  if (setupError != 0) tip += "\n" + NotCountingLine(setupError);
  if (!scope.empty()) tip += "\n" + scope;
  if (traffic) tip += "\n" + TrafficLines(*traffic);
  if (dropped != 0) {
    tip += "\n" + std::to_string(dropped) + (dropped == 1 ? " datagram dropped" : " datagrams dropped");
  }
  if (traffic) {
    if (const std::string period = PeriodLine(*traffic); !period.empty()) tip += "\n" + period;
  }
  return tip;
}

}  // namespace flowtally::meter
