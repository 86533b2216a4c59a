#include "capture/PacketSocketSource.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "capture/UniqueFd.h"

namespace {

// The size of a datagram comes from its header (or, for an oversized one,
// from the length the socket reports with MSG_TRUNC), so the header is all
// that needs copying: the rest is cut off by the kernel.
constexpr size_t kReceiveBytes = 128;

// Datagrams handed over per call at most, so that under a flood the worker
// still returns to its poll and sees a stop promptly.
constexpr int kMaxDatagramsPerRead = 1024;

struct InterfaceLookup {
  int error = 0;
  int index = 0;  // 0: no interface holds the address, bind to all of them
};

InterfaceLookup FindInterfaceHolding(uint32_t address) {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return {errno, 0};
  InterfaceLookup found;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in held;
    std::memcpy(&held, entry->ifa_addr, sizeof held);
    if (held.sin_addr.s_addr == address) {
      found.index = static_cast<int>(if_nametoindex(entry->ifa_name));
      break;
    }
  }
  freeifaddrs(interfaces);
  return found;
}

// Every IPv4 datagram of one interface (or all), both directions.
class PacketSocketSource final : public DatagramSource {
 public:
  int Open(uint32_t localAddress) override {
    const InterfaceLookup where = FindInterfaceHolding(localAddress);
    if (where.error != 0) return where.error;

    // Protocol 0 receives nothing until bind names the protocol and the
    // interface, so no datagram of another interface is queued in between.
    // ETH_P_ALL, not ETH_P_IP: only it also sees the outgoing datagrams.
    UniqueFd packetSocket(socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!packetSocket.Valid()) return errno;
    sockaddr_ll bound{};
    bound.sll_family = AF_PACKET;
    bound.sll_protocol = htons(ETH_P_ALL);
    bound.sll_ifindex = where.index;
    if (bind(packetSocket.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
      return errno;
    }
    m_socket = std::move(packetSocket);
    return 0;
  }

  int Descriptor() const override { return m_socket.Get(); }

  void ReadAvailable(DatagramSink& sink) override {
    for (int i = 0; i < kMaxDatagramsPerRead; ++i) {
      sockaddr_ll from{};
      socklen_t fromLength = sizeof from;
      // With MSG_TRUNC the result is the datagram's real length.
      const ssize_t length = recvfrom(m_socket.Get(), m_buffer.data(), m_buffer.size(),
                                      MSG_DONTWAIT | MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (length < 0) {
        if (errno == EINTR) continue;
        // EAGAIN: drained. Anything else (the interface went down) was a
        // pending error that this read reported and cleared.
        return;
      }
      if (from.sll_protocol != htons(ETH_P_IP)) continue;
      // Loopback shows each datagram twice, once on its way out: keep one.
      if (from.sll_hatype == ARPHRD_LOOPBACK && from.sll_pkttype == PACKET_OUTGOING) continue;
      const size_t realLength = static_cast<size_t>(length);
      sink.OnDatagram(m_buffer.data(), std::min(realLength, m_buffer.size()), realLength);
    }
  }

 private:
  UniqueFd m_socket;
  std::array<uint8_t, kReceiveBytes> m_buffer{};
};

}  // namespace

std::unique_ptr<DatagramSource> MakePacketSocketSource() {
  return std::make_unique<PacketSocketSource>();
}
