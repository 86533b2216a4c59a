#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "meter/TrafficToolTip.h"

namespace flowtally::meter {

// The tray icon's tooltip: "Flowtally"; while the capture could not be set
// up, a second line saying that nothing is being counted and why
// (`setupError`, its errno; 0: counting); and once the kernel has dropped
// datagrams of the watched address, their count on a line of its own, so that
// a meter counting short or not at all never looks like one counting right.
// Once the meter ticks, `traffic` adds the rates and today's totals after the
// not-counting line, and with a data limit this month's total at the end.
// A source that counts more than the watched address says so in `scope`,
// the line before the rates. While something counts but the IPv6 addresses
// it should count cannot be followed, the not-counting line says that IPv6
// is not counted and why (`ipv6Unfollowed`, its errno; 0: counted or not
// asked for).
std::string TrayToolTip(uint64_t dropped, int setupError,
                        const std::optional<TrafficSummary>& traffic = std::nullopt, const std::string& scope = {},
                        int ipv6Unfollowed = 0);

}  // namespace flowtally::meter
