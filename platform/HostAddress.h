#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flowtally::platform {

struct InterfaceAddress {
  std::string name;
  uint32_t address = 0;  // network byte order
  bool up = false;
  bool loopback = false;
};

// The host's own name and addresses, as the default-address rule needs them.
class HostAddressLookup {
 public:
  virtual ~HostAddressLookup() = default;
  // The first IPv4 address the host's own name resolves to.
  virtual std::optional<uint32_t> ResolveHostName() const = 0;
  // Every IPv4 address of every interface, in the system's interface order.
  virtual std::vector<InterfaceAddress> InterfaceAddresses() const = 0;
};

// gethostname + getaddrinfo, and getifaddrs.
std::unique_ptr<HostAddressLookup> MakeSystemHostLookup();

// The address to watch when none is stored: the host name's address when a
// non-loopback interface holds it; else the first IPv4 address of the first
// interface that is up and not loopback; else the resolved address; else
// 127.0.0.1.
uint32_t ChooseDefaultAddress(const HostAddressLookup& lookup);

}  // namespace flowtally::platform
