// The kernel-side counter: a socket filter on the packet socket that adds
// each watched datagram's wire bytes to this CPU's slot and returns 0, so
// that nothing is ever queued or copied to the meter. Its rules are the
// meter's own (capture/rules/Classify.cpp, capture/rules/WireSegments.cpp and the
// loopback rule of capture/linux/WatchedFilter.cpp); one table of frames checks
// both (tests/capture/CountingRulesTable.h).
//
// The socket is SOCK_DGRAM: every datagram starts at its IP header, and the
// packet's length is its real length from there on. Every buffer is set
// before the kernel fills it: the verifier of a loader without CAP_PERFMON
// (the helper holds CAP_BPF only) does not see a helper's writes as such.

#include <linux/bpf.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <linux/in.h>
#include <linux/in6.h>

#include <bpf/bpf_endian.h>
#include <bpf/bpf_helpers.h>

#include "capture/linux/KernelCountingLayout.h"
#include "capture/rules/HeaderSizes.h"

char LICENSE[] SEC("license") = "Dual MIT/GPL";

// One slot per possible CPU; the loader sets the number.
struct {
  __uint(type, BPF_MAP_TYPE_ARRAY);
  __uint(map_flags, BPF_F_MMAPABLE);
  __type(key, __u32);
  __type(value, struct CounterSlot);
  __uint(max_entries, 1);
} counters SEC(".maps");

struct {
  __uint(type, BPF_MAP_TYPE_ARRAY);
  __uint(map_flags, BPF_F_MMAPABLE);
  __type(key, __u32);
  __type(value, struct WatchedAddressesInKernel);
  __uint(max_entries, 1);
} watched SEC(".maps");

// Every network namespace's loopback interface has this index.
#define LOOPBACK_INTERFACE 1
// IPv6 extension headers walked before the TCP or UDP header; a datagram
// with more counts as it is.
#define MOST_EXTENSION_HEADERS 8
// The held addresses are found by masking their index.
_Static_assert((WATCHED_IPV6_ADDRESSES & (WATCHED_IPV6_ADDRESSES - 1)) == 0,
               "WATCHED_IPV6_ADDRESSES is a power of two");

// A datagram's count: its wire bytes, and the counter they go to. Every
// path returns one whole (none leaves a part unset, which the verifier of a
// loader without CAP_PERFMON refuses to read).
#define NOWHERE 0
#define UPLOAD (1ull << 32)
#define DOWNLOAD (2ull << 32)
#define SIZE_BITS 0xFFFFFFFFull

static __always_inline __u32 BigEndian16(const __u8 *bytes) { return (__u32)bytes[0] << 8 | bytes[1]; }

// The bytes before the TCP or UDP payload that every segment carries again,
// the transport header starting at `offset` with protocol `protocol`; 0 when
// they cannot be read.
static __always_inline __u32 WithTransportHeader(struct __sk_buff *skb, __u32 offset, __u32 protocol) {
  if (protocol == IPPROTO_UDP) return offset + kUdpHeaderBytes;
  if (protocol != IPPROTO_TCP) return 0;
  __u8 dataOffset = 0;
  if (bpf_skb_load_bytes(skb, offset + 12, &dataOffset, 1) < 0) return 0;
  const __u32 tcpHeader = (__u32)(dataOffset >> 4) * 4;
  return tcpHeader < kMinimalTcpHeaderBytes ? 0 : offset + tcpHeader;
}

// Where the header after an IPv6 datagram's extension headers starts (bits
// 8 on) and its protocol (bits 0 to 7); 0 when they cannot be read.
static __always_inline __u32 PastExtensionHeaders(struct __sk_buff *skb, __u32 next) {
  __u32 offset = kIpv6HeaderBytes;
  for (int i = 0; i < MOST_EXTENSION_HEADERS; ++i) {
    __u8 extension[2] = {0, 0};
    switch (next) {
      case IPPROTO_HOPOPTS:
      case IPPROTO_ROUTING:
      case IPPROTO_DSTOPTS:
        if (bpf_skb_load_bytes(skb, offset, extension, 2) < 0) return 0;
        next = extension[0];
        offset += ((__u32)extension[1] + 1) * 8;
        break;
      case IPPROTO_AH:
        if (bpf_skb_load_bytes(skb, offset, extension, 2) < 0) return 0;
        next = extension[0];
        offset += ((__u32)extension[1] + 2) * 4;
        break;
      default:
        return offset << 8 | next;
    }
  }
  return 0;
}

// The bytes the wire carries for a datagram of `ipLength` whose headers up
// to its payload are `headers` bytes (0: unknown): the frames of its
// segments of `segmentSize` when the kernel holds it merged or not yet split.
// (The packet's gso_segs is not needed: the ring's offload header gives the
// segment size alone, and both count the segments from it alike.)
static __always_inline __u32 WireBytes(__u32 segmentSize, __u32 ipLength, __u32 headers) {
  const __u32 whole = ipLength + kLinkHeaderBytes;
  if (segmentSize == 0 || headers == 0 || ipLength <= headers) return whole;
  const __u32 segments = (ipLength - headers + segmentSize - 1) / segmentSize;
  if (segments <= 1) return whole;
  return ipLength + (segments - 1) * headers + segments * kLinkHeaderBytes;
}

static __always_inline __u64 CountIpv4(struct __sk_buff *skb, __u32 watchedIpv4) {
  __u32 words[kMinimalIpv4HeaderBytes / 4] = {0};
  if (bpf_skb_load_bytes(skb, 0, words, sizeof words) < 0) return NOWHERE;
  const __u8 *header = (const __u8 *)words;
  __u32 source, destination;
  __builtin_memcpy(&source, header + 12, 4);
  __builtin_memcpy(&destination, header + 16, 4);
  __u64 direction = NOWHERE;
  // The source first: our own datagrams are upload even to ourselves or a group.
  if (source == watchedIpv4) direction = UPLOAD;
  else if (destination == watchedIpv4 || (header[16] & 0xF0) == 0xE0) direction = DOWNLOAD;
  else return NOWHERE;
  const __u32 totalLength = BigEndian16(header + 2);
  // 0 over 64 KB (IPv4 BIG TCP): the packet's own length then.
  const __u32 ipLength = totalLength != 0 ? totalLength : skb->len;
  __u32 headers = 0;
  const __u32 segmentSize = skb->gso_size;
  if (segmentSize != 0) {
    const __u32 ipHeader = (__u32)(header[0] & 0x0F) * 4;
    if (ipHeader >= kMinimalIpv4HeaderBytes) headers = WithTransportHeader(skb, ipHeader, header[9]);
  }
  return direction | WireBytes(segmentSize, ipLength, headers);
}

// 1 when `value` is 0, else 0, without a branch.
static __always_inline __u32 IsZero(__u32 value) { return 1 ^ ((value | (0 - value)) >> 31); }

// Which of the addresses of the IPv6 datagram `header` (as words) the
// interface holds: bit 0 its source, bit 1 its destination. Without a
// branch in the loop, so that the verifier walks each held address once,
// not once for every way through the comparisons.
static __always_inline __u32 HeldAddresses(const struct WatchedAddressesInKernel *addresses,
                                           const __u32 *header) {
  const __u32 held = addresses->ipv6Count;
  __u32 found = 0;
#pragma clang loop unroll(disable)
  for (__u32 i = 0; i < WATCHED_IPV6_ADDRESSES; ++i) {
    // Each entry from the start of the map's value, never from a pointer
    // moved past its end, which the verifier refuses a loader without
    // CAP_PERFMON (the helper holds CAP_BPF only).
    __u32 index = i;
    asm volatile("" : "+r"(index));
    const __u32 *entry = addresses->ipv6[index & (WATCHED_IPV6_ADDRESSES - 1)];
    const __u32 inUse = (i - held) >> 31;  // i < held, both far below 2^31
    const __u32 source = (entry[0] ^ header[2]) | (entry[1] ^ header[3]) | (entry[2] ^ header[4]) |
                         (entry[3] ^ header[5]);
    const __u32 destination = (entry[0] ^ header[6]) | (entry[1] ^ header[7]) |
                              (entry[2] ^ header[8]) | (entry[3] ^ header[9]);
    found |= (IsZero(source) | IsZero(destination) << 1) & (inUse | inUse << 1);
  }
  return found;
}

static __always_inline __u64 CountIpv6(struct __sk_buff *skb,
                                       const struct WatchedAddressesInKernel *addresses) {
  // What the link layer took for another host's is not ours.
  if (addresses->countIpv6 == 0 || skb->pkt_type == PACKET_OTHERHOST) return NOWHERE;
  __u32 header[kIpv6HeaderBytes / 4] = {0};
  if (bpf_skb_load_bytes(skb, 0, header, sizeof header) < 0) return NOWHERE;
  const __u8 *bytes = (const __u8 *)header;
  const __u32 held = HeldAddresses(addresses, header);
  __u64 direction = NOWHERE;
  if (held & 1) direction = UPLOAD;
  else if ((held & 2) != 0 || bytes[24] == 0xFF) direction = DOWNLOAD;
  else return NOWHERE;
  const __u32 payloadLength = BigEndian16(bytes + 4);
  // 0 for a jumbo datagram (IPv6 BIG TCP): its own length then.
  const __u32 ipLength = payloadLength != 0 ? kIpv6HeaderBytes + payloadLength : skb->len;
  __u32 headers = 0;
  const __u32 segmentSize = skb->gso_size;
  if (segmentSize != 0) {
    const __u32 past = PastExtensionHeaders(skb, bytes[6]);
    if (past != 0) headers = WithTransportHeader(skb, past >> 8, past & 0xFF);
  }
  return direction | WireBytes(segmentSize, ipLength, headers);
}

SEC("socket")
int CountWatched(struct __sk_buff *skb) {
  // Loopback shows each datagram twice: once leaving, once arriving. (The
  // direction first: it lies in the packet, the interface's index behind
  // one more pointer.)
  if (skb->pkt_type == PACKET_OUTGOING && skb->ifindex == LOOPBACK_INTERFACE) return 0;
  const __u32 first = 0;
  const struct WatchedAddressesInKernel *addresses = bpf_map_lookup_elem(&watched, &first);
  // Until the watched address is written, nothing counts.
  if (addresses == 0 || addresses->ipv4 == 0) return 0;
  __u64 count = NOWHERE;
  if (skb->protocol == bpf_htons(ETH_P_IP)) count = CountIpv4(skb, addresses->ipv4);
  else if (skb->protocol == bpf_htons(ETH_P_IPV6)) count = CountIpv6(skb, addresses);
  if (count == NOWHERE) return 0;
  const __u32 cpu = bpf_get_smp_processor_id();
  struct CounterSlot *slot = bpf_map_lookup_elem(&counters, &cpu);
  if (slot == 0) return 0;
  // A plain add: the slot is this CPU's alone, and a socket filter runs with
  // the CPU's softirqs held off (sending) or in one (receiving), so never
  // nested on one CPU. The meter (mapping them read-only) reads each whole 64-bit counter.
  __u64 *counter = (count & UPLOAD) != 0 ? &slot->upload : &slot->download;
  *counter += count & SIZE_BITS;
  return 0;
}
