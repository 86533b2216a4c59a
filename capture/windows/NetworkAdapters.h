#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flowtally::capture {

// One network adapter as Windows' table of adapters (GetAdaptersAddresses)
// describes it.
struct NetworkAdapter {
  unsigned long index = 0;  // its IPv4 interface index
  uint64_t luid = 0;        // the identifier its counters are read by
  std::string description;  // UTF-8, as the adapter describes itself
  std::string friendlyName;  // UTF-8, the name the user gave the connection
  std::vector<uint32_t> ipv4;  // its IPv4 addresses, network byte order, in the table's order
  bool up = false;
  bool loopback = false;
};

struct NetworkAdapterList {
  std::vector<NetworkAdapter> adapters;  // in the table's order
  unsigned long error = 0;  // the Win32 error of a table that could not be read
};

NetworkAdapterList ListNetworkAdapters();

// The adapter that holds `address` (network byte order); null when none does.
const NetworkAdapter* AdapterHolding(const NetworkAdapterList& list, uint32_t address);

}  // namespace flowtally::capture
