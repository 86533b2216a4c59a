#pragma once

#include <linux/filter.h>

#include <cstdint>
#include <vector>

namespace flowtally::capture {

// A classic BPF program for a SOCK_RAW packet socket (it reads the IP header
// through the kernel's network-header offset, so Ethernet, VLAN, loopback
// and tunnels alike). It passes each IPv4 datagram from or to `localAddress`
// (network byte order) or to 224.0.0.0/4 and, with `passIpv6`, each IPv6
// datagram the interface sent or took as its own or a group's (not one it
// only saw pass, for another host), and nothing else: no other host's IPv4,
// no broadcast, no other protocol, and not the second, outgoing copy that
// loopback shows of each datagram. Each is cut after its headers: link, IP
// (with IPv6's extension headers) and TCP or UDP, where the kernel says the
// payload starts; no byte of the payload passes.
std::vector<sock_filter> WatchedDatagramFilter(uint32_t localAddress, bool passIpv6);

// Attaches the filter to `socket`; 0 or errno.
int AttachFilter(int socket, const std::vector<sock_filter>& program);

}  // namespace flowtally::capture
