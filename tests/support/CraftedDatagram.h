#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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
