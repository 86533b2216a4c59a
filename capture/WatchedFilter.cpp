#include "capture/WatchedFilter.h"

#include <arpa/inet.h>
#include <net/ethernet.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

constexpr uint32_t kMulticastMask = 0xF0000000;   // 224.0.0.0/4, as the header's
constexpr uint32_t kMulticastGroups = 0xE0000000;  // big-endian word loads read it

// Where each instruction stands, so that jumps name their targets.
enum Step : uint8_t {
  kLoadProtocol, kIsIpv4, kLoadLinkType, kIsLoopback, kLoadDirection, kIsOutgoing,
  kLoadSource, kSourceIsLocal, kLoadDestination, kDestinationIsLocal, kTakeGroupBits,
  kIsGroup, kAccept, kReject
};

// Where a load reads what the kernel knows of the datagram besides its bytes.
constexpr uint32_t Ancillary(int field) { return static_cast<uint32_t>(SKF_AD_OFF + field); }

// A conditional jump at `at`: on to `ifTrue` or `ifFalse`.
sock_filter JumpIfEqual(Step at, uint32_t value, Step ifTrue, Step ifFalse) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, static_cast<uint8_t>(ifTrue - at - 1),
                  static_cast<uint8_t>(ifFalse - at - 1));
}

}  // namespace

std::vector<sock_filter> WatchedDatagramFilter(uint32_t localAddress, uint32_t keepBytes) {
  const uint32_t local = ntohl(localAddress);
  // In Step order.
  return {
      // The link protocol as the kernel knows it (VLAN tags already taken off).
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, Ancillary(SKF_AD_PROTOCOL)),
      JumpIfEqual(kIsIpv4, ETH_P_IP, kLoadLinkType, kReject),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_HATYPE)),
      JumpIfEqual(kIsLoopback, ARPHRD_LOOPBACK, kLoadDirection, kLoadSource),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsOutgoing, PACKET_OUTGOING, kReject, kLoadSource),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, 12),
      JumpIfEqual(kSourceIsLocal, local, kAccept, kLoadDestination),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, 16),
      JumpIfEqual(kDestinationIsLocal, local, kAccept, kTakeGroupBits),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kMulticastMask),
      JumpIfEqual(kIsGroup, kMulticastGroups, kAccept, kReject),
      BPF_STMT(BPF_RET | BPF_K, keepBytes),
      BPF_STMT(BPF_RET | BPF_K, 0),
  };
}

int AttachFilter(int socket, const std::vector<sock_filter>& program) {
  sock_fprog attached{static_cast<unsigned short>(program.size()),
                      const_cast<sock_filter*>(program.data())};
  return setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &attached, sizeof attached) == 0
             ? 0
             : errno;
}
