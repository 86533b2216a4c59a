// The benchmark's TCP transfer: one connection, as fast as it goes.
//   tcp_stream receive <port>
//     Listens on every address (IPv4 and IPv6), prints "listening", takes one
//     connection and reads it to its end. Prints: received <bytes>
//   tcp_stream send <address> <port> <bytes>
//     Connects, sends, closes. Prints what the sender's kernel sent on the
//     wire: sent <payload bytes, retransmissions included> segments <n>
//     retransmitted <n>, from the connection's TCP_INFO.

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Receive(int port) {
  const int listening = socket(AF_INET6, SOCK_STREAM, 0);
  const int off = 0;
  const int on = 1;
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  any.sin6_port = htons(static_cast<uint16_t>(port));
  if (listening < 0 || setsockopt(listening, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) != 0 ||
      setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(listening, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
      listen(listening, 1) != 0) {
    std::perror("listening socket");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  const int connection = accept(listening, nullptr, nullptr);
  if (connection < 0) {
    std::perror("accept");
    return 1;
  }
  std::vector<char> buffer(1 << 18);
  unsigned long long received = 0;
  for (ssize_t got; (got = recv(connection, buffer.data(), buffer.size(), 0)) > 0;) {
    received += static_cast<unsigned long long>(got);
  }
  std::printf("received %llu\n", received);
  close(connection);
  close(listening);
  return 0;
}

int Send(const char* address, int port, unsigned long long bytes) {
  sockaddr_storage to{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
  if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v6;
  } else {
    std::fprintf(stderr, "not an address: %s\n", address);
    return 2;
  }
  const int tcp = socket(to.ss_family, SOCK_STREAM, 0);
  if (tcp < 0 || connect(tcp, reinterpret_cast<const sockaddr*>(&to), length) != 0) {
    std::perror("connect");
    return 1;
  }
  const std::vector<char> data(1 << 20, 'x');
  for (unsigned long long sent = 0; sent < bytes;) {
    const size_t chunk =
        static_cast<size_t>(std::min<unsigned long long>(data.size(), bytes - sent));
    const ssize_t done = send(tcp, data.data(), chunk, MSG_NOSIGNAL);
    if (done <= 0) {
      std::perror("send");
      return 1;
    }
    sent += static_cast<unsigned long long>(done);
  }
  // The end: the receiver's last acknowledgement and its FIN come back.
  shutdown(tcp, SHUT_WR);
  char rest;
  while (recv(tcp, &rest, 1, 0) > 0) {
  }
  tcp_info info{};
  socklen_t infoLength = sizeof info;
  if (getsockopt(tcp, IPPROTO_TCP, TCP_INFO, &info, &infoLength) != 0) {
    std::perror("TCP_INFO");
    return 1;
  }
  std::printf("sent %llu segments %u retransmitted %u\n",
              static_cast<unsigned long long>(info.tcpi_bytes_sent), info.tcpi_segs_out,
              info.tcpi_total_retrans);
  close(tcp);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "receive") == 0) return Receive(std::atoi(argv[2]));
  if (argc == 5 && std::strcmp(argv[1], "send") == 0) {
    return Send(argv[2], std::atoi(argv[3]), std::strtoull(argv[4], nullptr, 10));
  }
  std::fprintf(stderr, "usage: %s receive port | send address port bytes\n", argv[0]);
  return 2;
}
