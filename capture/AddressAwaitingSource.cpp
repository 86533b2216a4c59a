#include "capture/AddressAwaitingSource.h"

#include <sys/eventfd.h>

#include <cerrno>

#include "capture/LockedPacketSocket.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

namespace {

class AddressAwaitingSource final : public DatagramSource {
 public:
  explicit AddressAwaitingSource(std::unique_ptr<DatagramSource> real) : m_real(std::move(real)) {}

  void SetStopSignal(int stopDescriptor) override { m_real->SetStopSignal(stopDescriptor); }

  int Open(uint32_t localAddress) override {
    const int error = m_real->Open(localAddress);
    if (error != EADDRNOTAVAIL) return error;
    // Never readable: the worker sleeps until the once-a-second check.
    m_idle = util::UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_idle.Valid()) return errno;
    m_localAddress = localAddress;
    return 0;
  }

  int Descriptor() const override { return Waiting() ? m_idle.Get() : m_real->Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override {
    if (!Waiting()) m_real->ReadAvailable(sink);
  }
  void ReadRemaining(DatagramSink& sink) override {
    if (!Waiting()) m_real->ReadRemaining(sink);
  }
  std::chrono::milliseconds RestAfterRead() const override {
    return Waiting() ? std::chrono::milliseconds(0) : m_real->RestAfterRead();
  }
  void TakePendingError() override {
    if (!Waiting()) m_real->TakePendingError();
  }
  uint64_t TakeDrops() override { return Waiting() ? 0 : m_real->TakeDrops(); }
  int Ipv6Interface() const override { return Waiting() ? 0 : m_real->Ipv6Interface(); }
  std::optional<CaptureBackend> Backend() const override {
    return Waiting() ? std::nullopt : m_real->Backend();
  }
  std::shared_ptr<SharedCounts> Counters() const override {
    return Waiting() ? nullptr : m_real->Counters();
  }
  bool WantsReopening() const override {
    if (!Waiting()) return m_real->WantsReopening();
    const InterfaceLookup now = FindInterfaceHolding(m_localAddress);
    return now.error == 0 && now.index != 0;
  }

 private:
  bool Waiting() const { return m_idle.Valid(); }

  std::unique_ptr<DatagramSource> m_real;
  util::UniqueFd m_idle;  // valid while no interface holds the address
  uint32_t m_localAddress = 0;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeAddressAwaitingSource(std::unique_ptr<DatagramSource> real) {
  return std::make_unique<AddressAwaitingSource>(std::move(real));
}

}  // namespace flowtally::capture
