// Holds the socket that takes the benchmark's datagrams, unread, while the
// taps it compares come and go, so that the receiving side does the same
// work whatever taps the link.
//   udp_sink <port>
// Prints "ready" once bound, and holds the socket until standard input ends.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "UnreadSocket.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s port\n", argv[0]);
    return 2;
  }
  const int sink = UnreadUdpSocket(static_cast<uint16_t>(std::atoi(argv[1])));
  if (sink < 0) return 1;
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  close(sink);
  return 0;
}
