#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace flowtally::capture {

using Ipv6Address = std::array<uint8_t, 16>;

// The IPv6 addresses an interface holds now; a handful, so a plain list.
class Ipv6AddressSet {
 public:
  Ipv6AddressSet() = default;
  explicit Ipv6AddressSet(std::vector<Ipv6Address> addresses) : m_addresses(std::move(addresses)) {}

  // `address`: 16 bytes as they lie in a header.
  bool Contains(const uint8_t* address) const {
    return std::any_of(m_addresses.begin(), m_addresses.end(), [address](const Ipv6Address& held) {
      return std::memcmp(held.data(), address, held.size()) == 0;
    });
  }
  bool operator==(const Ipv6AddressSet&) const = default;
  const std::vector<Ipv6Address>& Addresses() const { return m_addresses; }

 private:
  std::vector<Ipv6Address> m_addresses;
};

}  // namespace flowtally::capture
