// The floor of any tap on a packet socket: a packet socket on the interface
// whose classic filter passes nothing, so the kernel only hands each
// datagram to it and runs the shortest program there is. What the kernel's
// counter costs the machine beyond this is the counter's own work.
//   rejecting_tap <interface>
// Prints "ready" once bound, and holds the socket until standard input ends.

#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "capture/linux/WatchedFilter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s interface\n", argv[0]);
    return 2;
  }
  const int tap = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (tap < 0) {
    std::perror("packet socket");
    return 1;
  }
  if (const int error = flowtally::capture::AttachFilter(tap, {BPF_STMT(BPF_RET | BPF_K, 0)}); error != 0) {
    std::fprintf(stderr, "filter: %s\n", std::strerror(error));
    return 1;
  }
  sockaddr_ll bound{};
  bound.sll_family = AF_PACKET;
  bound.sll_protocol = htons(ETH_P_ALL);
  bound.sll_ifindex = static_cast<int>(if_nametoindex(argv[1]));
  if (bind(tap, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    std::perror("bind");
    return 1;
  }
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  close(tap);
  return 0;
}
