#include "platform/AdapterTable.h"

#include "capture/rules/InetText.h"
#include "capture/windows/NetworkAdapters.h"
#include "util/WideText.h"

namespace flowtally::platform {

namespace {

std::string DottedAddress(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// Windows' table of adapters, each described as the adapter describes itself.
class SystemAdapterTable : public AdapterTable {
 public:
  std::vector<Adapter> Adapters() const override {
    std::vector<Adapter> adapters;
    const capture::NetworkAdapterList listed = capture::ListNetworkAdapters();
    if (listed.error != 0) {
      util::WarnSystemFailure("cannot read the table of network adapters", listed.error);
      return adapters;
    }
    for (const capture::NetworkAdapter& adapter : listed.adapters) {
      adapters.push_back({adapter.description, adapter.ipv4.empty() ? "0.0.0.0" : DottedAddress(adapter.ipv4.front())});
    }
    return adapters;
  }
};

}  // namespace

std::unique_ptr<AdapterTable> MakeSystemAdapterTable() { return std::make_unique<SystemAdapterTable>(); }

}  // namespace flowtally::platform
