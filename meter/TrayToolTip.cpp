#include "meter/TrayToolTip.h"

#include <cerrno>
#include <system_error>

#include "util/UserText.h"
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
  if (setupError == ERROR_NOT_FOUND) {
    return util::UserText("TrayToolTip", "Not counting: no interface holds the watched address");
  }
  return util::Fill(util::UserText("TrayToolTip", "Not counting: %1"),
                    {util::SystemErrorText(static_cast<unsigned long>(setupError))});
}
#else
// Why nothing is counted, in the words of the capture's set-up:
// flowtally-capture counts when the meter has no right to open the socket.
std::string NotCountingLine(int setupError) {
  switch (setupError) {
    case EPERM:
      return util::UserText("TrayToolTip",
                            "Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and "
                            "CAP_BPF for the kernel's counter)");
    case ENOENT:
      return util::UserText("TrayToolTip", "Not counting: flowtally-capture is not installed");
    case EACCES:
      return util::UserText("TrayToolTip", "Not counting: flowtally-capture cannot be run");
    case ETIMEDOUT:
      return util::UserText("TrayToolTip", "Not counting: flowtally-capture does not answer");
    case EPROTO:
      return util::UserText("TrayToolTip", "Not counting: flowtally-capture ended without counting");
    case EADDRNOTAVAIL:
      return util::UserText("TrayToolTip", "Not counting: no interface holds the watched address");
    default:
      return util::Fill(util::UserText("TrayToolTip", "Not counting: %1"),
                        {std::generic_category().message(setupError)});
  }
}
#endif

}  // namespace

std::string TrayToolTip(uint64_t dropped, int setupError, const std::optional<TrafficSummary>& traffic,
                        const std::string& scope, int ipv6Unfollowed) {
  std::string tip = "Flowtally";
  if (setupError != 0) {
    tip += "\n" + NotCountingLine(setupError);
  } else if (ipv6Unfollowed != 0) {
    tip += "\n" + util::Fill(util::UserText("TrayToolTip",
                                            "Not counting IPv6: the interface's IPv6 addresses cannot be followed (%1)"),
                             {std::generic_category().message(ipv6Unfollowed)});
  }
  if (!scope.empty()) tip += "\n" + scope;
  if (traffic) tip += "\n" + TrafficLines(*traffic);
  if (dropped != 0) {
    const char* const text = dropped == 1 ? FLOWTALLY_TEXT("TrayToolTip", "%1 datagram dropped")
                                          : FLOWTALLY_TEXT("TrayToolTip", "%1 datagrams dropped");
    tip += "\n" + util::Fill(util::UserText("TrayToolTip", text), {std::to_string(dropped)});
  }
  if (traffic) {
    if (const std::string period = PeriodLine(*traffic); !period.empty()) tip += "\n" + period;
  }
  return tip;
}

}  // namespace flowtally::meter
