#include "platform/HostAddress.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "capture/linux/InterfaceAddresses.h"
#include "util/Diagnostic.h"

namespace flowtally::platform {

using namespace flowtally::util;
using namespace flowtally::capture;

namespace {

class SystemHostLookup : public HostAddressLookup {
 public:
  std::optional<uint32_t> ResolveHostName() const override {
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    if (getaddrinfo(name.data(), nullptr, &hints, &results) != 0 || results == nullptr) {
      return std::nullopt;
    }
    const uint32_t address = reinterpret_cast<sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(results);
    return address;
  }

  std::vector<InterfaceAddress> InterfaceAddresses() const override {
    std::vector<InterfaceAddress> found;
    const HeldAddresses listed = ListInterfaceAddresses();
    if (listed.error != 0) {
      WarnFailure("cannot list the interface addresses", listed.error);
      return found;
    }
    for (const HeldAddress& held : listed.addresses) {
      if (held.family == AF_INET) found.push_back({held.interfaceName, held.ipv4, held.up, held.loopback});
    }
    return found;
  }
};

}  // namespace

std::unique_ptr<HostAddressLookup> MakeSystemHostLookup() {
  return std::make_unique<SystemHostLookup>();
}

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
