#include "capture/linux/LockedPacketSocket.h"

#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "capture/linux/InterfaceAddresses.h"
#include "capture/linux/WatchedCounterLoader.h"
#include "capture/linux/WatchedFilter.h"

namespace flowtally::capture {

namespace {

// A packet socket of `type` that receives nothing until a bind names a
// protocol (protocol 0): the reader sets up its ring or its counter first.
util::UniqueFd OpenUnboundPacketSocket(int type, int& error) {
  util::UniqueFd packetSocket(socket(AF_PACKET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  error = packetSocket.Valid() ? 0 : errno;
  return packetSocket;
}

// Binds `packetSocket` to interface `interfaceIndex` (0: leaves it on
// every interface), still receiving nothing; 0 or errno.
int BindReceivingNothing(int packetSocket, int interfaceIndex) {
  if (interfaceIndex == 0) return 0;
  sockaddr_ll bound{};
  bound.sll_family = AF_PACKET;
  bound.sll_protocol = 0;  // keeps it receiving nothing
  bound.sll_ifindex = interfaceIndex;
  return bind(packetSocket, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 ? 0 : errno;
}

// Whoever holds the socket from now on can neither replace nor remove its
// filter; 0 or errno.
int LockFilter(int packetSocket) {
  const int locked = 1;
  return setsockopt(packetSocket, SOL_SOCKET, SO_LOCK_FILTER, &locked, sizeof locked) == 0 ? 0 : errno;
}

}  // namespace

InterfaceLookup FindInterfaceHolding(uint32_t address) {
  const HeldAddresses listed = ListInterfaceAddresses();
  if (listed.error != 0) return {listed.error, 0};
  for (const HeldAddress& held : listed.addresses) {
    if (held.family == AF_INET && held.ipv4 == address) {
      return {0, static_cast<int>(if_nametoindex(held.interfaceName.c_str()))};
    }
  }
  return {};
}

LockedPacketSocket OpenLockedPacketSocket(uint32_t localAddress, int interfaceIndex,
                                          bool countIpv6) {
  LockedPacketSocket opened;
  util::UniqueFd packetSocket = OpenUnboundPacketSocket(SOCK_RAW, opened.error);
  if (opened.error != 0) return opened;
  // Before any ring: the kernel refuses it on a socket that has one.
  const int withOffloadHeader = 1;
  if (setsockopt(packetSocket.Get(), SOL_PACKET, PACKET_VNET_HDR, &withOffloadHeader,
                 sizeof withOffloadHeader) != 0) {
    opened.error = errno;
    return opened;
  }
  opened.error = BindReceivingNothing(packetSocket.Get(), interfaceIndex);
  if (opened.error != 0) return opened;
  // IPv6 only of the one interface that holds the watched address.
  const bool passIpv6 = countIpv6 && interfaceIndex != 0;
  opened.error = AttachFilter(packetSocket.Get(), WatchedDatagramFilter(localAddress, passIpv6));
  if (opened.error == 0) opened.error = LockFilter(packetSocket.Get());
  if (opened.error == 0) opened.socket = std::move(packetSocket);
  return opened;
}

LockedPacketSocket OpenCountingPacketSocket(int interfaceIndex) {
  LockedPacketSocket opened;
  util::UniqueFd packetSocket = OpenUnboundPacketSocket(SOCK_DGRAM, opened.error);
  if (opened.error == 0) opened.error = BindReceivingNothing(packetSocket.Get(), interfaceIndex);
  if (opened.error != 0) return opened;
  LoadedCounter counter = LoadWatchedCounter();
  if (counter.error != 0) {
    opened.error = counter.error;
    return opened;
  }
  const int program = counter.program.Get();
  if (setsockopt(packetSocket.Get(), SOL_SOCKET, SO_ATTACH_BPF, &program, sizeof program) != 0) {
    opened.error = errno;
    return opened;
  }
  opened.error = LockFilter(packetSocket.Get());
  if (opened.error != 0) return opened;
  // The socket holds the program now; its descriptor is not needed.
  opened.socket = std::move(packetSocket);
  opened.counters = std::move(counter.counters);
  opened.watched = std::move(counter.watched);
  return opened;
}

}  // namespace flowtally::capture
