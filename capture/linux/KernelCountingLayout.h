/* The memory that flowtally's eBPF counter (capture/linux/WatchedCounter.bpf.c)
 * shares with user space, in C so that both sides read the same layout. */
#pragma once

#include <linux/types.h>

/* What one CPU has counted: a cache line of its own, so that CPUs counting at
 * once never write to the same line. The program only ever adds. */
struct CounterSlot {
  __u64 download;
  __u64 upload;
  __u64 unused[6];
};

/* The IPv6 addresses of the watched interface the counter compares with; an
 * interface holding more has the rest counted nowhere. */
#define WATCHED_IPV6_ADDRESSES 32

/* What the counter counts, written by whoever loaded it (flowtally-capture
 * for an ordinary user's meter, which never holds this map): the watched IPv4 address
 * and, while IPv6 counts, its interface's IPv6 addresses. Nothing counts
 * while the IPv4 address is 0. */
struct WatchedAddressesInKernel {
  __u32 ipv4;            /* network byte order */
  __u32 countIpv6;       /* 0: IPv6 counts nowhere, not even its groups */
  __u32 ipv6Count;       /* entries of ipv6 in use, written after them */
  __u32 unused;
  __u32 ipv6[WATCHED_IPV6_ADDRESSES][4];  /* each address's 16 bytes as in a header */
};
