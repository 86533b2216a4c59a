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

}  // namespace flowtally::platform
