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

// Where the kernel could not tell where the payload starts (a malformed
// header): an Ethernet header and IPv6's fixed header, enough for the size.
constexpr uint32_t kCutWithoutPayloadOffset = 14 + 40;

// Where each instruction stands, so that jumps name their targets.
enum Step : uint8_t {
  kLoadProtocol, kIsIpv4, kIsIpv6,
  kLoadLinkType, kIsLoopback, kLoadDirection, kIsLoopbackCopy,
  kLoadProtocolAgain, kIsIpv4Again,
  kLoadSource, kSourceIsLocal, kLoadDestination, kDestinationIsLocal, kTakeGroupBits, kIsGroup,
  kLoadIpv6Direction, kIsOtherHost,
  kLoadPayloadOffset, kPayloadOffsetKnown, kCutAtPayload, kCutFixed, kReject
};

// Where a load reads what the kernel knows of the datagram besides its bytes.
constexpr uint32_t Ancillary(int field) { return static_cast<uint32_t>(SKF_AD_OFF + field); }
// Where a load reads the IP header's byte `offset`, whatever the link header.
constexpr uint32_t InIpHeader(int offset) { return static_cast<uint32_t>(SKF_NET_OFF + offset); }

// A conditional jump at `at`: on to `ifTrue` or `ifFalse`.
sock_filter JumpIfEqual(Step at, uint32_t value, Step ifTrue, Step ifFalse) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, static_cast<uint8_t>(ifTrue - at - 1),
                  static_cast<uint8_t>(ifFalse - at - 1));
}

}  // namespace

std::vector<sock_filter> WatchedDatagramFilter(uint32_t localAddress, bool passIpv6) {
  const uint32_t local = ntohl(localAddress);
  // In Step order.
  return {
      // The link protocol as the kernel knows it (VLAN tags already taken off).
      // Without passIpv6 the IPv6 steps are never reached.
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, Ancillary(SKF_AD_PROTOCOL)),
      JumpIfEqual(kIsIpv4, ETH_P_IP, kLoadLinkType, kIsIpv6),
      JumpIfEqual(kIsIpv6, ETH_P_IPV6, passIpv6 ? kLoadLinkType : kReject, kReject),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_HATYPE)),
      JumpIfEqual(kIsLoopback, ARPHRD_LOOPBACK, kLoadDirection, kLoadProtocolAgain),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsLoopbackCopy, PACKET_OUTGOING, kReject, kLoadProtocolAgain),
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, Ancillary(SKF_AD_PROTOCOL)),
      JumpIfEqual(kIsIpv4Again, ETH_P_IP, kLoadSource, kLoadIpv6Direction),
      // IPv4: the watched address's own datagrams and every group's.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, InIpHeader(12)),
      JumpIfEqual(kSourceIsLocal, local, kLoadPayloadOffset, kLoadDestination),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, InIpHeader(16)),
      JumpIfEqual(kDestinationIsLocal, local, kLoadPayloadOffset, kTakeGroupBits),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kMulticastMask),
      JumpIfEqual(kIsGroup, kMulticastGroups, kLoadPayloadOffset, kReject),
      // IPv6: the interface's addresses change (temporary addresses come and
      // go) while this filter stays locked, so the meter compares them; here
      // only what the link layer took for another host stays out.
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsOtherHost, PACKET_OTHERHOST, kReject, kLoadPayloadOffset),
      // Cut where the transport payload starts, counted from the link header
      // (the kernel's flow dissector finds it: past IP options, extension
      // headers and TCP options).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_PAY_OFFSET)),
      JumpIfEqual(kPayloadOffsetKnown, 0, kCutFixed, kCutAtPayload),
      BPF_STMT(BPF_RET | BPF_A, 0),
      BPF_STMT(BPF_RET | BPF_K, kCutWithoutPayloadOffset),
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
