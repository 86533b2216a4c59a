#include <algorithm>

#include "capture/rules/InetText.h"
#include "platform/HostAddress.h"

namespace flowtally::platform {

uint32_t ChooseDefaultAddress(const HostAddressLookup& lookup) {
  const std::optional<uint32_t> resolved = lookup.ResolveHostName();
  const std::vector<InterfaceAddress> interfaces = lookup.InterfaceAddresses();
  // Many systems map the host name to 127.0.1.1, which would watch nothing
  // useful: the name's address counts only when a real interface holds it.
  if (resolved && std::any_of(interfaces.begin(), interfaces.end(), [&](const auto& entry) {
        return !entry.loopback && entry.address == *resolved;
      })) {
    return *resolved;
  }
  auto isUpAndReal = [](const InterfaceAddress& entry) { return entry.up && !entry.loopback; };
  if (auto real = std::find_if(interfaces.begin(), interfaces.end(), isUpAndReal);
      real != interfaces.end()) {
    return real->address;
  }
  if (resolved) return *resolved;
  return htonl(INADDR_LOOPBACK);
}

}  // namespace flowtally::platform
