// The benchmark's datagram generator: UDP datagrams of one size to one
// address (IPv4 or IPv6), in batches through sendmmsg, paced to a rate or as fast as it goes,
// from one or more sending threads (each with a socket of its own).
//   udp_flood <address> <port> <payload bytes> <datagrams per second, 0: most>
//             <seconds> <threads>
// Prints: sent <datagrams> seconds <elapsed> cpu_ns <the generator's CPU
// time, user and system: the sending machine's cost, the kernel's work on
// each datagram (a tap's included) done on the sender's behalf>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kBatch = 64;

using Clock = std::chrono::steady_clock;

// Sends until `end`; returns the datagrams sent, or -1 (and says why).
long long Flood(const sockaddr_storage& to, socklen_t toLength, size_t payload, double rate,
               Clock::time_point end) {
  const int udp = socket(to.ss_family, SOCK_DGRAM, 0);
  if (udp < 0 || connect(udp, reinterpret_cast<const sockaddr*>(&to), toLength) != 0) {
    std::perror("UDP socket");
    return -1;
  }
  std::vector<char> bytes(payload, 'x');
  iovec data{bytes.data(), bytes.size()};
  std::array<mmsghdr, kBatch> batch{};
  for (mmsghdr& message : batch) {
    message.msg_hdr.msg_iov = &data;
    message.msg_hdr.msg_iovlen = 1;
  }
  const auto start = Clock::now();
  long long sent = 0;
  for (auto now = start; now < end; now = Clock::now()) {
    unsigned count = kBatch;
    if (rate > 0) {
      // Datagrams due by now; ahead of time, wait for the next one.
      const double due = rate * std::chrono::duration<double>(now - start).count();
      if (due <= static_cast<double>(sent)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / rate));
        continue;
      }
      count = static_cast<unsigned>(std::min<double>(kBatch, due - static_cast<double>(sent) + 1));
    }
    const int done = sendmmsg(udp, batch.data(), count, 0);
    if (done < 0) {
      std::perror("sendmmsg");
      close(udp);
      return -1;
    }
    sent += done;
  }
  close(udp);
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s address port payload rate seconds threads\n", argv[0]);
    return 2;
  }
  sockaddr_storage to{};
  socklen_t toLength = 0;
  const auto port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
  auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
  if (inet_pton(AF_INET, argv[1], &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = port;
    toLength = sizeof *v4;
  } else if (inet_pton(AF_INET6, argv[1], &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = port;
    toLength = sizeof *v6;
  } else {
    std::fprintf(stderr, "not an IPv4 or IPv6 address: %s\n", argv[1]);
    return 2;
  }
  const size_t payload = std::strtoul(argv[3], nullptr, 10);
  const double rate = std::strtod(argv[4], nullptr);
  const double seconds = std::strtod(argv[5], nullptr);
  const int threads = std::max(1, std::atoi(argv[6]));

  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(seconds));
  std::vector<long long> sent(static_cast<size_t>(threads));
  std::vector<std::thread> senders;
  for (size_t i = 0; i < sent.size(); ++i) {
    senders.emplace_back([&, i] { sent[i] = Flood(to, toLength, payload, rate / threads, end); });
  }
  for (std::thread& sender : senders) sender.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  long long total = 0;
  for (const long long each : sent) {
    if (each < 0) return 1;
    total += each;
  }
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  const long long cpuNs = (static_cast<long long>(used.ru_utime.tv_sec) + used.ru_stime.tv_sec) * 1000000000LL +
                          (static_cast<long long>(used.ru_utime.tv_usec) + used.ru_stime.tv_usec) * 1000LL;
  std::printf("sent %lld seconds %.3f cpu_ns %lld\n", total, elapsed, cpuNs);
  return 0;
}
