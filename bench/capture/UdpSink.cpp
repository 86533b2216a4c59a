// A UDP socket that takes the benchmark's datagrams and never reads them, so
// that the receiving side answers none with port-unreachable and does the
// same work whatever taps the link.
//   udp_sink <port>
// Binds every address (IPv4 and IPv6), prints "ready", and holds the socket
// until standard input ends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s port\n", argv[0]);
    return 2;
  }
  const int sink = socket(AF_INET6, SOCK_DGRAM, 0);
  const int dualStack = 0;
  sockaddr_in6 bound{};
  bound.sin6_family = AF_INET6;
  bound.sin6_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  if (sink < 0 || setsockopt(sink, IPPROTO_IPV6, IPV6_V6ONLY, &dualStack, sizeof dualStack) != 0 ||
      bind(sink, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    std::perror("sink socket");
    return 1;
  }
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  close(sink);
  return 0;
}
