#pragma once

#include <memory>
#include <string>
#include <vector>

namespace flowtally::platform {

// One network interface as the Options dialog lists it.
struct Adapter {
  std::string description;  // the interface name
  std::string address;      // its first IPv4 address in dotted decimal; "0.0.0.0" when it has none
};

// The system's table of network interfaces.
class AdapterTable {
 public:
  virtual ~AdapterTable() = default;
  // Every interface once, in the system's interface-index order, loopback and
  // interfaces that are down included; empty when the table cannot be read.
  virtual std::vector<Adapter> Adapters() const = 0;
};

// if_nameindex + getifaddrs.
std::unique_ptr<AdapterTable> MakeSystemAdapterTable();

}  // namespace flowtally::platform
