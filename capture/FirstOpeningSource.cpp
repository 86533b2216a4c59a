#include "capture/FirstOpeningSource.h"

#include <cerrno>

#include "capture/AddressAwaitingSource.h"
#include "capture/CaptureHelper.h"
#include "capture/KernelCountingSource.h"
#include "capture/PacketRingSource.h"
#include "capture/PacketSocketSource.h"
#include "capture/SourceReading.h"

namespace flowtally::capture {

namespace {

class FirstOpeningSource final : public DatagramSource {
 public:
  FirstOpeningSource(std::vector<DatagramSourceFactory> backends, std::function<bool(int)> triesNextAfter)
      : m_backends(std::move(backends)), m_triesNextAfter(std::move(triesNextAfter)) {}

  void SetStopSignal(int stopDescriptor) override { m_stop = stopDescriptor; }

  int Open(uint32_t localAddress) override {
    int error = ENODEV;  // no backend at all
    for (const DatagramSourceFactory& makeBackend : m_backends) {
      // Asked to stop: no further backend is tried.
      if (m_stop >= 0 && WaitForStop(m_stop, 0)) {
        error = ECANCELED;
        break;
      }
      std::unique_ptr<DatagramSource> backend = makeBackend();
      backend->SetStopSignal(m_stop);
      error = backend->Open(localAddress);
      if (error == 0) {
        m_chosen = std::move(backend);
        break;
      }
      if (!m_triesNextAfter(error)) break;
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
  bool WantsReopening() const override { return m_chosen->WantsReopening(); }
  int Ipv6Interface() const override { return m_chosen->Ipv6Interface(); }
  std::optional<CaptureBackend> Backend() const override { return m_chosen->Backend(); }
  std::shared_ptr<SharedCounts> Counters() const override { return m_chosen->Counters(); }

 private:
  std::vector<DatagramSourceFactory> m_backends;
  const std::function<bool(int)> m_triesNextAfter;
  int m_stop = -1;
  std::unique_ptr<DatagramSource> m_chosen;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends,
                                                       std::function<bool(int error)> triesNextAfter) {
  return std::make_unique<FirstOpeningSource>(std::move(backends), std::move(triesNextAfter));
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
  // A helper that did not answer for one backend would not for the next.
  return MakeAddressAwaitingSource(MakeFirstOpeningSource(
      std::move(backends), [](int error) { return error != ECANCELED && error != ETIMEDOUT; }));
}

}  // namespace flowtally::capture
