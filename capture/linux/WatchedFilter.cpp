#include "capture/linux/WatchedFilter.h"

#include <arpa/inet.h>
#include <net/ethernet.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

#include "capture/rules/ProtocolNumbers.h"

namespace flowtally::capture {

namespace {

constexpr uint32_t kMulticastMask = 0xF0000000;   // 224.0.0.0/4, as the header's
constexpr uint32_t kMulticastGroups = 0xE0000000;  // big-endian word loads read it

// The link header of Ethernet and loopback, as a SOCK_RAW socket sees it.
constexpr uint32_t kEthernetHeader = kLinkHeaderBytes;
constexpr uint32_t kFragmentOffsetBits = 0x1FFF;
// Where the kernel could not tell where the payload starts (a malformed
// header): an Ethernet header and IPv6's fixed header, enough for the size.
constexpr uint32_t kCutWithoutPayloadOffset = kEthernetHeader + kIpv6HeaderBytes;

// Where each instruction stands, so that jumps name their targets.
enum Step : uint8_t {
  kLoadProtocol, kIsIpv4, kIsIpv6,
  kLoadLinkType, kIsEthernet, kIsLoopback, kLoadDirection, kIsLoopbackCopy,
  // IPv4 on Ethernet and loopback: the watched address's own datagrams and
  // every group's, read at their fixed place (loads the kernel makes inline)...
  kLoadSource, kSourceIsLocal, kLoadDestination, kDestinationIsLocal, kTakeGroupBits, kIsGroup,
  // ... and cut past the IP header with its options and past a TCP or UDP
  // header (none in a later fragment).
  kLoadIpHeaderLength, kLoadFragmentOffset, kIsLaterFragment, kLoadTransport, kIsTcp, kIsUdp,
  kLoadTcpHeaderLength, kTcpHeaderWords, kTcpHeaderBytes, kAddIpHeaderToTcp, kAddLinkToTcp,
  kCutAfterTcp,
  kTakeIpHeaderForUdp, kAddLinkAndUdp, kCutAfterUdp,
  kTakeIpHeader, kAddLink, kIsCutPastIpv4Header, kCutAtA, kCutAtIpv4Header,
  // IPv4 on other links (tunnels, point-to-point): read through the
  // kernel's network-header offset, whatever the link header.
  kLoadSourceOnLink, kSourceIsLocalOnLink, kLoadDestinationOnLink, kDestinationIsLocalOnLink,
  kTakeGroupBitsOnLink, kIsGroupOnLink,
  // IPv6: the interface's addresses change (temporary addresses come and
  // go) while this filter stays locked, so the meter compares them; here
  // only loopback's second copy and what the link layer took for another
  // host stay out.
  kLoadIpv6LinkType, kIsIpv6Loopback, kLoadIpv6Direction, kIsIpv6LoopbackCopy,
  kLoadIpv6PacketType, kIsOtherHost,
  // Their cut: where the kernel's flow dissector finds the payload, past IP
  // options, extension headers and TCP options.
  kLoadPayloadOffset, kPayloadOffsetKnown, kCutAtPayload, kCutFixed,
  kReject
};

// Where a load reads what the kernel knows of the datagram besides its bytes.
constexpr uint32_t Ancillary(int field) { return static_cast<uint32_t>(SKF_AD_OFF + field); }
// Where a load reads the IP header's byte `offset` behind an Ethernet header.
constexpr uint32_t BehindEthernet(uint32_t offset) { return kEthernetHeader + offset; }
// Where a load reads the IP header's byte `offset`, whatever the link header.
constexpr uint32_t InIpHeader(int offset) { return static_cast<uint32_t>(SKF_NET_OFF + offset); }

// A conditional jump at `at`: on to `ifTrue` or `ifFalse`.
sock_filter Jump(uint16_t test, Step at, uint32_t value, Step ifTrue, Step ifFalse) {
  return BPF_JUMP(BPF_JMP | test | BPF_K, value, static_cast<uint8_t>(ifTrue - at - 1),
                  static_cast<uint8_t>(ifFalse - at - 1));
}
sock_filter JumpIfEqual(Step at, uint32_t value, Step ifTrue, Step ifFalse) {
  return Jump(BPF_JEQ, at, value, ifTrue, ifFalse);
}
sock_filter JumpTo(Step at, Step to) {
  return BPF_STMT(BPF_JMP | BPF_JA, static_cast<uint32_t>(to - at - 1));
}

// The steps from `first` on: on to `onMatch` for a datagram from or to
// `local`, or to a group; else rejected. Its addresses are read at
// `sourceAt` and `destinationAt`.
std::vector<sock_filter> WatchedAddressSteps(Step first, uint32_t sourceAt, uint32_t destinationAt,
                                             uint32_t local, Step onMatch) {
  const auto step = [first](int offset) { return static_cast<Step>(first + offset); };
  return {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, sourceAt),
      JumpIfEqual(step(1), local, onMatch, step(2)),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, destinationAt),
      JumpIfEqual(step(3), local, onMatch, step(4)),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kMulticastMask),
      JumpIfEqual(step(5), kMulticastGroups, onMatch, kReject),
  };
}

// `program` with `steps` after it.
void Append(std::vector<sock_filter>& program, const std::vector<sock_filter>& steps) {
  program.insert(program.end(), steps.begin(), steps.end());
}

}  // namespace

std::vector<sock_filter> WatchedDatagramFilter(uint32_t localAddress, bool passIpv6) {
  const uint32_t local = ntohl(localAddress);
  // In Step order.
  std::vector<sock_filter> program{
      // The link protocol as the kernel knows it (VLAN tags already taken off).
      // Without passIpv6 the IPv6 steps are never reached.
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, Ancillary(SKF_AD_PROTOCOL)),
      JumpIfEqual(kIsIpv4, ETH_P_IP, kLoadLinkType, kIsIpv6),
      JumpIfEqual(kIsIpv6, ETH_P_IPV6, passIpv6 ? kLoadIpv6LinkType : kReject, kReject),

      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_HATYPE)),
      JumpIfEqual(kIsEthernet, ARPHRD_ETHER, kLoadSource, kIsLoopback),
      JumpIfEqual(kIsLoopback, ARPHRD_LOOPBACK, kLoadDirection, kLoadSourceOnLink),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsLoopbackCopy, PACKET_OUTGOING, kReject, kLoadSource),
  };
  Append(program, WatchedAddressSteps(kLoadSource, BehindEthernet(12), BehindEthernet(16), local,
                                      kLoadIpHeaderLength));
  Append(program, {
      BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, BehindEthernet(0)),  // X = 4 * (byte 0 & 15)
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, BehindEthernet(6)),
      Jump(BPF_JSET, kIsLaterFragment, kFragmentOffsetBits, kTakeIpHeader, kLoadTransport),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, BehindEthernet(9)),
      JumpIfEqual(kIsTcp, IPPROTO_TCP, kLoadTcpHeaderLength, kIsUdp),
      JumpIfEqual(kIsUdp, IPPROTO_UDP, kTakeIpHeaderForUdp, kTakeIpHeader),
      // The TCP data offset: the upper half of its byte 12, in 32-bit words.
      BPF_STMT(BPF_LD | BPF_B | BPF_IND, BehindEthernet(12)),
      BPF_STMT(BPF_ALU | BPF_RSH | BPF_K, 4),
      BPF_STMT(BPF_ALU | BPF_LSH | BPF_K, 2),
      BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
      BPF_STMT(BPF_ALU | BPF_ADD | BPF_K, kEthernetHeader),
      JumpTo(kCutAfterTcp, kIsCutPastIpv4Header),
      BPF_STMT(BPF_MISC | BPF_TXA, 0),
      BPF_STMT(BPF_ALU | BPF_ADD | BPF_K, kEthernetHeader + kUdpHeaderBytes),
      JumpTo(kCutAfterUdp, kIsCutPastIpv4Header),
      BPF_STMT(BPF_MISC | BPF_TXA, 0),
      BPF_STMT(BPF_ALU | BPF_ADD | BPF_K, kEthernetHeader),
      // A header that says it is shorter than 20 bytes is cut after 20 all the same.
      Jump(BPF_JGE, kIsCutPastIpv4Header, kEthernetHeader + kMinimalIpv4HeaderBytes, kCutAtA,
           kCutAtIpv4Header),
      BPF_STMT(BPF_RET | BPF_A, 0),
      BPF_STMT(BPF_RET | BPF_K, kEthernetHeader + kMinimalIpv4HeaderBytes),
  });
  Append(program, WatchedAddressSteps(kLoadSourceOnLink, InIpHeader(12), InIpHeader(16), local,
                                      kLoadPayloadOffset));
  Append(program, {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_HATYPE)),
      JumpIfEqual(kIsIpv6Loopback, ARPHRD_LOOPBACK, kLoadIpv6Direction, kLoadIpv6PacketType),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsIpv6LoopbackCopy, PACKET_OUTGOING, kReject, kLoadPayloadOffset),
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, Ancillary(SKF_AD_PKTTYPE)),
      JumpIfEqual(kIsOtherHost, PACKET_OTHERHOST, kReject, kLoadPayloadOffset),

      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Ancillary(SKF_AD_PAY_OFFSET)),
      JumpIfEqual(kPayloadOffsetKnown, 0, kCutFixed, kCutAtPayload),
      BPF_STMT(BPF_RET | BPF_A, 0),
      BPF_STMT(BPF_RET | BPF_K, kCutWithoutPayloadOffset),
      BPF_STMT(BPF_RET | BPF_K, 0),
  });
  // Every jump counts on it.
  if (program.size() != kReject + 1u) std::abort();
  return program;
}

int AttachFilter(int socket, const std::vector<sock_filter>& program) {
  sock_fprog attached{static_cast<unsigned short>(program.size()),
                      const_cast<sock_filter*>(program.data())};
  return setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &attached, sizeof attached) == 0
             ? 0
             : errno;
}

}  // namespace flowtally::capture
