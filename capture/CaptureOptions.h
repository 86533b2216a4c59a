#pragma once

namespace flowtally::capture {

// What the meter counts beyond the IPv4 datagrams of the watched address.
struct CaptureOptions {
  // The IPv6 datagrams of the watched address's interface too.
  bool countIpv6 = false;
};

}  // namespace flowtally::capture
