/* The sizes of the headers the counting reads, in bytes: one list for the
 * meter's own counting and for the kernel's counter
 * (capture/linux/WatchedCounter.bpf.c), so in C. */
#pragma once

#ifdef __cplusplus
namespace flowtally::capture {
#endif

enum HeaderBytes {
  /* Ethernet's, which every counted frame carries (a VLAN tag is taken off
   * into the packet's metadata before a packet socket sees it). */
  kLinkHeaderBytes = 14,
  kMinimalIpv4HeaderBytes = 20,
  kIpv6HeaderBytes = 40, /* the fixed header */
  kUdpHeaderBytes = 8,
  kMinimalTcpHeaderBytes = 20
};

#ifdef __cplusplus
}  // namespace flowtally::capture
#endif
