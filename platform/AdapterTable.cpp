#include "platform/AdapterTable.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "store/Diagnostic.h"

namespace {

// An address added with a label ("eth0:1") is reported under the label;
// interface names never hold a colon, so the part before it names the owner.
bool BelongsTo(std::string_view addressName, std::string_view interfaceName) {
  return addressName.substr(0, addressName.find(':')) == interfaceName;
}

std::string FirstIpv4Address(const ifaddrs* list, std::string_view interfaceName) {
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!BelongsTo(entry->ifa_name, interfaceName)) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr) {
      return text.data();
    }
  }
  return "0.0.0.0";
}

struct IndexedName {
  unsigned index;
  std::string name;
};

std::vector<IndexedName> InterfacesByIndex() {
  std::vector<IndexedName> interfaces;
  struct if_nameindex* names = if_nameindex();
  if (names == nullptr) return interfaces;
  for (const struct if_nameindex* entry = names; entry->if_index != 0; ++entry) {
    interfaces.push_back({entry->if_index, entry->if_name});
  }
  if_freenameindex(names);
  std::sort(interfaces.begin(), interfaces.end(),
            [](const IndexedName& a, const IndexedName& b) { return a.index < b.index; });
  return interfaces;
}

class SystemAdapterTable : public AdapterTable {
 public:
  std::vector<Adapter> Adapters() const override {
    std::vector<Adapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
      WarnFailure("cannot list the network interfaces", errno);
      return adapters;
    }
    for (const IndexedName& interface : InterfacesByIndex()) {
      adapters.push_back({interface.name, FirstIpv4Address(list, interface.name)});
    }
    freeifaddrs(list);
    return adapters;
  }
};

}  // namespace

std::unique_ptr<AdapterTable> MakeSystemAdapterTable() {
  return std::make_unique<SystemAdapterTable>();
}
