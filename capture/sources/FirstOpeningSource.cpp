#include "capture/sources/FirstOpeningSource.h"

#include <cerrno>

#include "capture/rules/ForwardingSource.h"
#include "capture/sources/SourceReading.h"

namespace flowtally::capture {

namespace {

class FirstOpeningSource final : public ForwardingSource {
 public:
  FirstOpeningSource(std::vector<DatagramSourceFactory> backends, std::function<bool(int)> triesNextAfter)
      : m_backends(std::move(backends)), m_triesNextAfter(std::move(triesNextAfter)) {}

  void SetStopSignal(int stopDescriptor) override { m_stop = stopDescriptor; }

  // The chosen one is read from then on.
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
        ForwardTo(std::move(backend));
        break;
      }
      if (!m_triesNextAfter(error)) break;
    }
    m_backends.clear();
    return error;
  }

 private:
  std::vector<DatagramSourceFactory> m_backends;
  const std::function<bool(int)> m_triesNextAfter;
  int m_stop = -1;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends,
                                                       std::function<bool(int error)> triesNextAfter) {
  return std::make_unique<FirstOpeningSource>(std::move(backends), std::move(triesNextAfter));
}

}  // namespace flowtally::capture
