#include "capture/FirstOpeningSource.h"

#include <cerrno>

#include "capture/AddressAwaitingSource.h"
#include "capture/KernelCountingSource.h"
#include "capture/PacketRingSource.h"
#include "capture/PacketSocketSource.h"

namespace flowtally::capture {

namespace {

class FirstOpeningSource final : public DatagramSource {
 public:
  explicit FirstOpeningSource(std::vector<DatagramSourceFactory> backends)
      : m_backends(std::move(backends)) {}

  int Open(uint32_t localAddress) override {
    int error = ENODEV;  // no backend at all
    for (const DatagramSourceFactory& makeBackend : m_backends) {
      std::unique_ptr<DatagramSource> backend = makeBackend();
      error = backend->Open(localAddress);
      if (error == 0) {
        m_chosen = std::move(backend);
        break;
      }
    }
    m_backends.clear();
    return error;
  }

  int Descriptor() const override { return m_chosen->Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override { m_chosen->ReadAvailable(sink); }
  void ReadRemaining(DatagramSink& sink) override { m_chosen->ReadRemaining(sink); }
  std::chrono::milliseconds RestAfterRead() const override { return m_chosen->RestAfterRead(); }
  void TakePendingError() override { m_chosen->TakePendingError(); }
  uint64_t TakeDrops() override { return m_chosen->TakeDrops(); }
  bool WatchedInterfaceMoved() const override { return m_chosen->WatchedInterfaceMoved(); }
  int Ipv6Interface() const override { return m_chosen->Ipv6Interface(); }
  std::optional<CaptureBackend> Backend() const override { return m_chosen->Backend(); }
  std::shared_ptr<KernelCounters> Counters() const override { return m_chosen->Counters(); }

 private:
  std::vector<DatagramSourceFactory> m_backends;
  std::unique_ptr<DatagramSource> m_chosen;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends) {
  return std::make_unique<FirstOpeningSource>(std::move(backends));
}

std::unique_ptr<DatagramSource> MakeCaptureSource(std::filesystem::path helper,
                                                  CaptureOptions options) {
  std::vector<DatagramSourceFactory> backends;
  for (const CaptureBackend backend :
       {CaptureBackend::Kernel, CaptureBackend::Ring, CaptureBackend::Socket}) {
    if (options.backend && *options.backend != backend) continue;
    backends.push_back([backend, helper, options]() -> std::unique_ptr<DatagramSource> {
      switch (backend) {
        case CaptureBackend::Kernel: return MakeKernelCountingSource(helper, options);
        case CaptureBackend::Ring: return MakePacketRingSource({}, helper, options);
        case CaptureBackend::Socket: return MakePacketSocketSource(helper, options);
      }
      return nullptr;
    });
  }
  return MakeAddressAwaitingSource(MakeFirstOpeningSource(std::move(backends)));
}

}  // namespace flowtally::capture
