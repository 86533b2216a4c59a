#include "capture/windows/InterfaceOctetCounters.h"

// The row of an interface's counters is declared with the IPv6 types.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include "capture/windows/NetworkAdapters.h"

namespace flowtally::capture {

namespace {

unsigned long ReadCounters(uint64_t luid, InterfaceOctetCounters::Counted& counted) {
  MIB_IF_ROW2 row{};
  row.InterfaceLuid.Value = luid;
  if (const DWORD error = ::GetIfEntry2(&row); error != NO_ERROR) return error;
  counted.download = row.InOctets;
  counted.upload = row.OutOctets;
  return 0;
}

// Octet counters only grow; one that is lower was reset, and all it holds is new.
uint64_t Growth(uint64_t now, uint64_t before) { return now >= before ? now - before : now; }

}  // namespace

unsigned long InterfaceOctetCounters::Open(uint32_t localAddress) {
  const NetworkAdapterList list = ListNetworkAdapters();
  if (list.error != 0) return list.error;
  const NetworkAdapter* holder = AdapterHolding(list, localAddress);
  if (holder == nullptr) return ERROR_NOT_FOUND;
  m_luid = holder->luid;
  m_name = holder->friendlyName.empty() ? holder->description : holder->friendlyName;
  m_lastError = ReadCounters(m_luid, m_last);
  return m_lastError;
}

InterfaceOctetCounters::Counted InterfaceOctetCounters::TakeNew() {
  Counted now;
  m_lastError = ReadCounters(m_luid, now);
  if (m_lastError != 0) return {};
  const Counted grown{Growth(now.download, m_last.download), Growth(now.upload, m_last.upload)};
  m_last = now;
  return grown;
}

}  // namespace flowtally::capture
