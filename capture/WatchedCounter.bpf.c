// The kernel-side counter: a socket filter on the packet socket that adds
// each watched datagram's wire bytes to this CPU's slot and returns 0, so
// that nothing is ever queued or copied to the meter. Its rules are the
// meter's own (capture/Classify.cpp, capture/WireSegments.cpp and the
// loopback rule of capture/WatchedFilter.cpp); one table of frames checks
// both (tests/capture/CountingRulesTable.h).
//
// The socket is SOCK_DGRAM: every datagram starts at its IP header, and the
// packet's length is its real length from there on.

#include <linux/bpf.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <linux/in.h>
#include <linux/in6.h>

#include <bpf/bpf_endian.h>
#include <bpf/bpf_helpers.h>

#include "capture/KernelCountingLayout.h"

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
#define LINK_HEADER_BYTES 14
#define MINIMAL_IPV4_HEADER 20
#define IPV6_HEADER 40
#define UDP_HEADER 8
#define MINIMAL_TCP_HEADER 20
// IPv6 extension headers walked before the TCP or UDP header; a datagram
// with more counts as it is.
#define MOST_EXTENSION_HEADERS 8

enum { NOWHERE, UPLOAD, DOWNLOAD };

static __always_inline __u32 BigEndian16(const __u8 *bytes) { return (__u32)bytes[0] << 8 | bytes[1]; }

// The bytes before the TCP or UDP payload that every segment carries again,
// the transport header starting at `offset` with protocol `protocol`; 0 when
// they cannot be read.
static __always_inline __u32 WithTransportHeader(struct __sk_buff *skb, __u32 offset, __u8 protocol) {
  if (protocol == IPPROTO_UDP) return offset + UDP_HEADER;
  if (protocol != IPPROTO_TCP) return 0;
  __u8 dataOffset;
  if (bpf_skb_load_bytes(skb, offset + 12, &dataOffset, 1) < 0) return 0;
  const __u32 tcpHeader = (__u32)(dataOffset >> 4) * 4;
  return tcpHeader < MINIMAL_TCP_HEADER ? 0 : offset + tcpHeader;
}

// Where the header after an IPv6 datagram's extension headers starts, with
// its protocol in `protocol`; 0 when they cannot be read.
static __always_inline __u32 PastExtensionHeaders(struct __sk_buff *skb, __u8 next, __u8 *protocol) {
  __u32 offset = IPV6_HEADER;
  for (int i = 0; i < MOST_EXTENSION_HEADERS; ++i) {
    __u8 extension[2];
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
        *protocol = next;
        return offset;
    }
  }
  return 0;
}

// The bytes the wire carries for a datagram of `ipLength` whose headers up
// to its payload are `headers` bytes (0: unknown): the frames of its
// segments when the kernel holds it merged or not yet split.
static __always_inline __u32 WireBytes(struct __sk_buff *skb, __u32 ipLength, __u32 headers) {
  const __u32 whole = ipLength + LINK_HEADER_BYTES;
  const __u32 segmentSize = skb->gso_size;
  if (segmentSize == 0 || headers == 0 || ipLength <= headers) return whole;
  const __u32 segments = (ipLength - headers + segmentSize - 1) / segmentSize;
  if (segments <= 1) return whole;
  return ipLength + (segments - 1) * headers + segments * LINK_HEADER_BYTES;
}

static __always_inline int CountIpv4(struct __sk_buff *skb, const struct WatchedAddressesInKernel *addresses,
                                     __u32 *size) {
  __u8 header[MINIMAL_IPV4_HEADER];
  if (bpf_skb_load_bytes(skb, 0, header, sizeof header) < 0) return NOWHERE;
  __u32 source, destination;
  __builtin_memcpy(&source, header + 12, 4);
  __builtin_memcpy(&destination, header + 16, 4);
  int direction = NOWHERE;
  // The source first: our own datagrams are upload even to ourselves or a group.
  if (source == addresses->ipv4) direction = UPLOAD;
  else if (destination == addresses->ipv4 || (header[16] & 0xF0) == 0xE0) direction = DOWNLOAD;
  else return NOWHERE;
  const __u32 totalLength = BigEndian16(header + 2);
  // 0 over 64 KB (IPv4 BIG TCP): the packet's own length then.
  const __u32 ipLength = totalLength != 0 ? totalLength : skb->len;
  __u32 headers = 0;
  if (skb->gso_size != 0) {
    const __u32 ipHeader = (__u32)(header[0] & 0x0F) * 4;
    if (ipHeader >= MINIMAL_IPV4_HEADER) headers = WithTransportHeader(skb, ipHeader, header[9]);
  }
  *size = WireBytes(skb, ipLength, headers);
  return direction;
}

static __always_inline int IsInterfaceAddress(const struct WatchedAddressesInKernel *addresses,
                                              const __u32 *address) {
  const __u32 held = addresses->ipv6Count;
  for (int i = 0; i < WATCHED_IPV6_ADDRESSES; ++i) {
    if (i >= held) return 0;
    const __u32 *entry = addresses->ipv6[i];
    if (entry[0] == address[0] && entry[1] == address[1] && entry[2] == address[2] &&
        entry[3] == address[3]) {
      return 1;
    }
  }
  return 0;
}

static __always_inline int CountIpv6(struct __sk_buff *skb, const struct WatchedAddressesInKernel *addresses,
                                     __u32 *size) {
  // What the link layer took for another host's is not ours.
  if (addresses->countIpv6 == 0 || skb->pkt_type == PACKET_OTHERHOST) return NOWHERE;
  __u32 header[IPV6_HEADER / 4];
  if (bpf_skb_load_bytes(skb, 0, header, sizeof header) < 0) return NOWHERE;
  const __u8 *bytes = (const __u8 *)header;
  int direction = NOWHERE;
  if (IsInterfaceAddress(addresses, header + 2)) direction = UPLOAD;
  else if (IsInterfaceAddress(addresses, header + 6) || bytes[24] == 0xFF) direction = DOWNLOAD;
  else return NOWHERE;
  const __u32 payloadLength = BigEndian16(bytes + 4);
  // 0 for a jumbo datagram (IPv6 BIG TCP): its own length then.
  const __u32 ipLength = payloadLength != 0 ? IPV6_HEADER + payloadLength : skb->len;
  __u32 headers = 0;
  if (skb->gso_size != 0) {
    __u8 protocol = 0;
    const __u32 offset = PastExtensionHeaders(skb, bytes[6], &protocol);
    if (offset != 0) headers = WithTransportHeader(skb, offset, protocol);
  }
  *size = WireBytes(skb, ipLength, headers);
  return direction;
}

SEC("socket")
int CountWatched(struct __sk_buff *skb) {
  // Loopback shows each datagram twice: once leaving, once arriving.
  if (skb->ifindex == LOOPBACK_INTERFACE && skb->pkt_type == PACKET_OUTGOING) return 0;
  const __u32 first = 0;
  const struct WatchedAddressesInKernel *addresses = bpf_map_lookup_elem(&watched, &first);
  // Until the meter has written the watched address, nothing counts.
  if (addresses == 0 || addresses->ipv4 == 0) return 0;
  __u32 size = 0;
  int direction = NOWHERE;
  if (skb->protocol == bpf_htons(ETH_P_IP)) direction = CountIpv4(skb, addresses, &size);
  else if (skb->protocol == bpf_htons(ETH_P_IPV6)) direction = CountIpv6(skb, addresses, &size);
  if (direction == NOWHERE) return 0;
  const __u32 cpu = bpf_get_smp_processor_id();
  struct CounterSlot *slot = bpf_map_lookup_elem(&counters, &cpu);
  if (slot == 0) return 0;
  // Atomic all the same: a datagram sent from a softirq may interrupt the
  // count of one sent from a process on the same CPU.
  __sync_fetch_and_add(direction == UPLOAD ? &slot->upload : &slot->download, size);
  return 0;
}
