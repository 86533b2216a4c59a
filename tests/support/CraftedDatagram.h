#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/rules/InetText.h"

// A dotted address in network byte order, as MeterState holds it.
inline uint32_t Ipv4(const std::string& dotted) {
  in_addr address{};
  if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) {
    throw std::invalid_argument("not an IPv4 address: " + dotted);
  }
  return address.s_addr;
}

// The first `captured` bytes of an IPv4 datagram whose header gives
// `totalLength` (the rest of the header is as a real one would be).
inline std::vector<uint8_t> Ipv4Header(const std::string& source, const std::string& destination,
                                       uint16_t totalLength, size_t captured = 20) {
  std::vector<uint8_t> bytes(std::max<size_t>(captured, 20), 0);
  bytes[0] = 0x45;  // version 4, five 32-bit words
  bytes[2] = static_cast<uint8_t>(totalLength >> 8);
  bytes[3] = static_cast<uint8_t>(totalLength & 0xFF);
  bytes[8] = 64;  // time to live
  bytes[9] = 17;  // UDP
  const uint32_t from = Ipv4(source);
  const uint32_t to = Ipv4(destination);
  std::memcpy(&bytes[12], &from, 4);
  std::memcpy(&bytes[16], &to, 4);
  bytes.resize(captured);
  return bytes;
}

// An IPv6 address's 16 bytes, as they lie in a header.
inline std::array<uint8_t, 16> Ipv6(const std::string& text) {
  std::array<uint8_t, 16> address{};
  if (inet_pton(AF_INET6, text.c_str(), address.data()) != 1) {
    throw std::invalid_argument("not an IPv6 address: " + text);
  }
  return address;
}

// The 40-byte header of an IPv6 datagram whose header gives `payloadLength`
// and `nextHeader` (UDP unless told).
inline std::vector<uint8_t> Ipv6Header(const std::string& source, const std::string& destination,
                                       uint16_t payloadLength, uint8_t nextHeader = 17) {
  std::vector<uint8_t> bytes(40, 0);
  bytes[0] = 0x60;  // version 6
  bytes[4] = static_cast<uint8_t>(payloadLength >> 8);
  bytes[5] = static_cast<uint8_t>(payloadLength & 0xFF);
  bytes[6] = nextHeader;
  bytes[7] = 64;  // hop limit
  const std::array<uint8_t, 16> from = Ipv6(source);
  const std::array<uint8_t, 16> to = Ipv6(destination);
  std::copy(from.begin(), from.end(), bytes.begin() + 8);
  std::copy(to.begin(), to.end(), bytes.begin() + 24);
  return bytes;
}

// A TCP header of `length` bytes (its data offset says so), ports and options 0.
inline std::vector<uint8_t> TcpHeader(size_t length = 20) {
  std::vector<uint8_t> bytes(length, 0);
  bytes[12] = static_cast<uint8_t>(length / 4 << 4);
  return bytes;
}

// `first`, then `then`.
inline std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}
