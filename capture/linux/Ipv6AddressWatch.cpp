#include "capture/linux/Ipv6AddressWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "capture/linux/InterfaceAddresses.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

using namespace flowtally::util;

int Ipv6AddressWatch::Open(int interfaceIndex) {
  m_changes = util::UniqueFd(socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!m_changes.Valid()) return errno;
  sockaddr_nl listening{};
  listening.nl_family = AF_NETLINK;
  listening.nl_groups = RTMGRP_IPV6_IFADDR;
  if (bind(m_changes.Get(), reinterpret_cast<const sockaddr*>(&listening), sizeof listening) != 0) {
    return errno;
  }
  m_interfaceIndex = interfaceIndex;
  // After the subscription, so that no change falls between the two.
  ReadAddresses();
  return 0;
}

std::unique_ptr<Ipv6AddressWatch> OpenIpv6AddressWatch(int interfaceIndex, int* refused) {
  static RepeatingFailure failure("capture: cannot follow the interface's IPv6 addresses, IPv6 is not counted");
  auto watch = std::make_unique<Ipv6AddressWatch>();
  const int error = watch->Open(interfaceIndex);
  failure.Report(error);
  if (refused != nullptr) *refused = error;
  return error == 0 ? std::move(watch) : nullptr;
}

bool Ipv6AddressWatch::Update() {
  bool changed = false;
  // The messages themselves are not read: any change reads the list anew.
  alignas(nlmsghdr) char message[8192];
  for (;;) {
    const ssize_t received = recv(m_changes.Get(), message, sizeof message, MSG_DONTWAIT);
    if (received > 0) {
      changed = true;
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    // ENOBUFS: the kernel dropped messages for want of room; they told of changes.
    if (received < 0 && errno == ENOBUFS) changed = true;
    break;
  }
  if (changed) ReadAddresses();
  return changed;
}

void Ipv6AddressWatch::ReadAddresses() {
  static RepeatingFailure failure("capture: cannot list the IPv6 addresses to count");
  const HeldAddresses listed = ListInterfaceAddresses();
  // Unreadable now: the last list stays until the next change.
  if (listed.error != 0) {
    failure.Report(listed.error);
    return;
  }
  char name[IF_NAMESIZE] = "";
  std::vector<Ipv6Address> held;
  if (if_indextoname(static_cast<unsigned>(m_interfaceIndex), name) != nullptr) {
    for (const HeldAddress& address : listed.addresses) {
      if (address.family == AF_INET6 && address.interfaceName == name) held.push_back(address.ipv6);
    }
  }
  m_addresses = Ipv6AddressSet(std::move(held));
}

}  // namespace flowtally::capture
