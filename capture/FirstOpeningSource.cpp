#include "capture/FirstOpeningSource.h"

#include <cerrno>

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

  SourceWaitable Descriptor() const override { return m_chosen->Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override { m_chosen->ReadAvailable(sink); }
  void ReadRemaining(DatagramSink& sink) override { m_chosen->ReadRemaining(sink); }
  std::chrono::milliseconds RestAfterRead() const override { return m_chosen->RestAfterRead(); }
  void TakePendingError() override { m_chosen->TakePendingError(); }
  uint64_t TakeDrops() override { return m_chosen->TakeDrops(); }
  bool WatchedInterfaceMoved() const override { return m_chosen->WatchedInterfaceMoved(); }
  int Ipv6Interface() const override { return m_chosen->Ipv6Interface(); }
  std::optional<CaptureBackend> Backend() const override { return m_chosen->Backend(); }
  std::shared_ptr<TickCounters> Counters() const override { return m_chosen->Counters(); }

 private:
  std::vector<DatagramSourceFactory> m_backends;
  std::unique_ptr<DatagramSource> m_chosen;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends) {
  return std::make_unique<FirstOpeningSource>(std::move(backends));
}

}  // namespace flowtally::capture
