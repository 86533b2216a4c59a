#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>

// A UDP socket on `port` of every address (IPv4 and IPv6) that takes the
// benchmark's datagrams and is never read, so that no port-unreachable
// replies add traffic; -1 (and why, on standard error) when it cannot be had.
inline int UnreadUdpSocket(uint16_t port) {
  const int sink = socket(AF_INET6, SOCK_DGRAM, 0);
  const int dualStack = 0;
  sockaddr_in6 bound{};
  bound.sin6_family = AF_INET6;
  bound.sin6_port = htons(port);
  if (sink < 0 || setsockopt(sink, IPPROTO_IPV6, IPV6_V6ONLY, &dualStack, sizeof dualStack) != 0 ||
      bind(sink, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    std::perror("sink socket");
    return -1;
  }
  return sink;
}
