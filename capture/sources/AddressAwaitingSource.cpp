#include "capture/sources/AddressAwaitingSource.h"

#include <sys/eventfd.h>

#include <cerrno>

#include "capture/linux/LockedPacketSocket.h"
#include "capture/rules/ForwardingSource.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

namespace {

// Stands in while no interface holds the address: counts nothing, and asks
// to be opened anew once one does.
class AwaitedAddress final : public DatagramSource {
 public:
  int Open(uint32_t localAddress) override {
    // Never readable: the worker sleeps until the once-a-second check.
    m_idle = util::UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_idle.Valid()) return errno;
    m_localAddress = localAddress;
    return 0;
  }
  int Descriptor() const override { return m_idle.Get(); }
  void ReadAvailable(DatagramSink&) override {}
  bool WantsReopening() const override {
    const InterfaceLookup now = FindInterfaceHolding(m_localAddress);
    return now.error == 0 && now.index != 0;
  }

 private:
  util::UniqueFd m_idle;
  uint32_t m_localAddress = 0;
};

class AddressAwaitingSource final : public ForwardingSource {
 public:
  explicit AddressAwaitingSource(std::unique_ptr<DatagramSource> real) : ForwardingSource(std::move(real)) {}

  int Open(uint32_t localAddress) override {
    const int error = ForwardingSource::Open(localAddress);
    if (error != EADDRNOTAVAIL) return error;
    auto awaited = std::make_unique<AwaitedAddress>();
    if (const int idleError = awaited->Open(localAddress); idleError != 0) return idleError;
    ForwardTo(std::move(awaited));
    return 0;
  }
};

}  // namespace

std::unique_ptr<DatagramSource> MakeAddressAwaitingSource(std::unique_ptr<DatagramSource> real) {
  return std::make_unique<AddressAwaitingSource>(std::move(real));
}

}  // namespace flowtally::capture
