#include "platform/HostAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>

#include "capture/windows/NetworkAdapters.h"
#include "util/WideText.h"

namespace flowtally::platform {

namespace {

// Windows Sockets for the lookup's own calls, as long as it lasts.
class SocketsInUse {
 public:
  SocketsInUse() {
    WSADATA version{};
    m_started = ::WSAStartup(MAKEWORD(2, 2), &version) == 0;
  }
  ~SocketsInUse() {
    if (m_started) ::WSACleanup();
  }
  SocketsInUse(const SocketsInUse&) = delete;
  SocketsInUse& operator=(const SocketsInUse&) = delete;
  bool Started() const { return m_started; }

 private:
  bool m_started = false;
};

class SystemHostLookup : public HostAddressLookup {
 public:
  std::optional<uint32_t> ResolveHostName() const override {
    const SocketsInUse sockets;
    if (!sockets.Started()) return std::nullopt;
    std::array<char, 256> name{};
    if (::gethostname(name.data(), static_cast<int>(name.size()) - 1) != 0) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    if (::getaddrinfo(name.data(), nullptr, &hints, &results) != 0 || results == nullptr) return std::nullopt;
    const uint32_t address = reinterpret_cast<sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(results);
    return address;
  }

  std::vector<InterfaceAddress> InterfaceAddresses() const override {
    std::vector<InterfaceAddress> found;
    const capture::NetworkAdapterList listed = capture::ListNetworkAdapters();
    if (listed.error != 0) {
      util::WarnSystemFailure("cannot read the table of network adapters", listed.error);
      return found;
    }
    for (const capture::NetworkAdapter& adapter : listed.adapters) {
      for (const uint32_t address : adapter.ipv4) {
        found.push_back({adapter.friendlyName, address, adapter.up, adapter.loopback});
      }
    }
    return found;
  }
};

}  // namespace

std::unique_ptr<HostAddressLookup> MakeSystemHostLookup() { return std::make_unique<SystemHostLookup>(); }

}  // namespace flowtally::platform
