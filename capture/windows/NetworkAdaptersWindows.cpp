#include "capture/windows/NetworkAdapters.h"

#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "util/WideText.h"

namespace flowtally::capture {

using util::Utf8FromWide;

namespace {

NetworkAdapter FromTableRow(const IP_ADAPTER_ADDRESSES& row) {
  NetworkAdapter adapter;
  adapter.index = row.IfIndex;
  adapter.luid = row.Luid.Value;
  if (row.Description != nullptr) adapter.description = Utf8FromWide(row.Description);
  if (row.FriendlyName != nullptr) adapter.friendlyName = Utf8FromWide(row.FriendlyName);
  for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = row.FirstUnicastAddress; unicast != nullptr;
       unicast = unicast->Next) {
    const SOCKET_ADDRESS& held = unicast->Address;
    if (held.lpSockaddr == nullptr || held.lpSockaddr->sa_family != AF_INET) continue;
    adapter.ipv4.push_back(reinterpret_cast<const sockaddr_in*>(held.lpSockaddr)->sin_addr.s_addr);
  }
  adapter.up = row.OperStatus == IfOperStatusUp;
  adapter.loopback = row.IfType == IF_TYPE_SOFTWARE_LOOPBACK;
  return adapter;
}

}  // namespace

NetworkAdapterList ListNetworkAdapters() {
  NetworkAdapterList list;
  constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // The table can grow between the call that sizes it and the one that fills it.
  ULONG bytes = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(bytes);
    result = ::GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                    reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &bytes);
  }
  if (result == ERROR_NO_DATA) return list;
  if (result != NO_ERROR) {
    list.error = result;
    return list;
  }
  for (const auto* row = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); row != nullptr;
       row = row->Next) {
    list.adapters.push_back(FromTableRow(*row));
  }
  return list;
}

const NetworkAdapter* AdapterHolding(const NetworkAdapterList& list, uint32_t address) {
  for (const NetworkAdapter& adapter : list.adapters) {
    if (std::find(adapter.ipv4.begin(), adapter.ipv4.end(), address) != adapter.ipv4.end()) return &adapter;
  }
  return nullptr;
}

}  // namespace flowtally::capture
