#pragma once

#include <linux/filter.h>

#include <cstdint>
#include <vector>

// Everything a datagram needs for counting: its IPv4 header.
inline constexpr uint32_t kCountedHeaderBytes = 20;

// A classic BPF program for a SOCK_DGRAM packet socket (the filter sees the
// IPv4 header at offset 0 on every kind of link, Ethernet, VLAN, loopback or
// tunnel alike). It passes the first `keepBytes` of each IPv4 datagram from
// or to `localAddress` (network byte order) or to 224.0.0.0/4, and nothing
// else: no other host's traffic, no broadcast, no other protocol, and not
// the second, outgoing copy that loopback shows of each datagram.
std::vector<sock_filter> WatchedDatagramFilter(uint32_t localAddress, uint32_t keepBytes);

// Attaches the filter to `socket`; 0 or errno.
int AttachFilter(int socket, const std::vector<sock_filter>& program);
