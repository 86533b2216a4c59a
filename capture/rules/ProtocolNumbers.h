#pragma once

#include <cstdint>

// The numbers a datagram's headers are read by: the link protocols of
// Datagram::protocol (Linux's ETH_P_IP and ETH_P_IPV6, on every platform)
// and the IP protocol numbers (IPPROTO_TCP, ...), from the system's headers;
// and the sizes of the headers, in bytes.
#ifdef _WIN32
#include <winsock2.h>

inline constexpr uint16_t ETH_P_IP = 0x0800;
inline constexpr uint16_t ETH_P_IPV6 = 0x86DD;
#else
#include <net/ethernet.h>
#include <netinet/in.h>
#endif

#include "capture/rules/HeaderSizes.h"
