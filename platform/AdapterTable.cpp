#include "platform/AdapterTable.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "capture/linux/InterfaceAddresses.h"
#include "util/Diagnostic.h"

namespace flowtally::platform {

using namespace flowtally::util;
using namespace flowtally::capture;

namespace {

std::string FirstIpv4Address(const std::vector<HeldAddress>& addresses, std::string_view interfaceName) {
  for (const HeldAddress& held : addresses) {
    if (held.family != AF_INET || held.interfaceName != interfaceName) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET, &held.ipv4, text.data(), text.size()) != nullptr) return text.data();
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
    const HeldAddresses listed = ListInterfaceAddresses();
    if (listed.error != 0) {
      WarnFailure("cannot list the network interfaces", listed.error);
      return adapters;
    }
    for (const IndexedName& interface : InterfacesByIndex()) {
      adapters.push_back({interface.name, FirstIpv4Address(listed.addresses, interface.name)});
    }
    return adapters;
  }
};

}  // namespace

std::unique_ptr<AdapterTable> MakeSystemAdapterTable() {
  return std::make_unique<SystemAdapterTable>();
}

}  // namespace flowtally::platform
