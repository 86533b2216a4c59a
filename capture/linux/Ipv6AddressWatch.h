#pragma once

#include <memory>

#include "capture/rules/Ipv6AddressSet.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

// The IPv6 addresses of one interface, followed as they change (temporary
// addresses come and go every few hours, a new prefix arrives): the kernel
// tells every change on a route netlink socket, and Update reads them again
// then. Needs no right.
class Ipv6AddressWatch {
 public:
  // Starts following interface `interfaceIndex` and reads its addresses; 0 or errno.
  int Open(int interfaceIndex);
  // Reads the addresses again when the kernel told of a change since the
  // last call (or lost some of its messages); else costs one system call.
  // Call it before reading datagrams: a datagram of a new address comes
  // after the kernel told of that address. True when it read them again.
  bool Update();
  const Ipv6AddressSet& Addresses() const { return m_addresses; }
  // Polls readable while the kernel has told of a change. Valid after Open.
  int Descriptor() const { return m_changes.Get(); }

 private:
  void ReadAddresses();

  util::UniqueFd m_changes;
  int m_interfaceIndex = 0;
  Ipv6AddressSet m_addresses;
};

// A watch open on `interfaceIndex`; null when the kernel refuses one, and
// then `refused` (when given) holds its errno. That interface's IPv6 then
// counts nowhere, which is said in one line (again only when the reason
// changes).
std::unique_ptr<Ipv6AddressWatch> OpenIpv6AddressWatch(int interfaceIndex, int* refused = nullptr);

}  // namespace flowtally::capture
