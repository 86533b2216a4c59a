#pragma once

#include <cstdint>
#include <string>

#include "capture/rules/SharedCounts.h"

namespace flowtally::capture {

// Counting without administrator's rights on Windows: the octet counters of
// the interface that holds the watched address (GetIfEntry2), read at each
// tick, the growth since the last read being the sample. They count all of
// that interface's traffic, every address and protocol on it, with the link
// layer's headers: more than the watched address alone, so whatever shows
// the count says so (Scope).
class InterfaceOctetCounters final : public SharedCounts {
 public:
  // Finds the interface holding `localAddress` (network byte order) and
  // reads its counters as the start. 0, or the Win32 error:
  // ERROR_NOT_FOUND when no interface holds the address.
  unsigned long Open(uint32_t localAddress);

  // The octets since Open or the last call. A counter that went back (the
  // interface was reset) starts again from its new value; a read that fails
  // counts nothing and keeps the last values. Open must have succeeded.
  Counted TakeNew() override;

  // The Win32 error of the last read (0: it succeeded).
  unsigned long LastError() const { return m_lastError; }

  // The interface as the user knows it (the connection's name).
  const std::string& InterfaceName() const { return m_name; }

  // The tooltip's line that says what is counted, short enough to leave room
  // for the rates in the 127 characters of a tray tip.
  std::string Scope() const override { return "Counting all traffic of " + m_name; }

 private:
  uint64_t m_luid = 0;
  std::string m_name;
  Counted m_last;
  unsigned long m_lastError = 0;
};

}  // namespace flowtally::capture
