#include "capture/sources/FirstOpeningSource.h"

#include <cerrno>

#include "capture/rules/ForwardingSource.h"
#ifndef _WIN32
#include "capture/sources/SourceReading.h"
#endif

namespace flowtally::capture {

namespace {

// A stop asked for on `stop` (kNoStop: none). Windows' sources wait for no
// other process, so none is given a stop there.
#ifdef _WIN32
constexpr SourceWaitable kNoStop = nullptr;
bool StopAsked(SourceWaitable) { return false; }
#else
constexpr SourceWaitable kNoStop = -1;
bool StopAsked(SourceWaitable stop) { return stop >= 0 && WaitForStop(stop, 0); }
#endif

class FirstOpeningSource final : public ForwardingSource {
 public:
  FirstOpeningSource(std::vector<DatagramSourceFactory> backends, std::function<bool(int)> triesNextAfter)
      : m_backends(std::move(backends)), m_triesNextAfter(std::move(triesNextAfter)) {}

  void SetStopSignal(SourceWaitable stop) override { m_stop = stop; }

  // The chosen one is read from then on.
  int Open(uint32_t localAddress) override {
    int error = ENODEV;  // no backend at all
    for (const DatagramSourceFactory& makeBackend : m_backends) {
      // Asked to stop: no further backend is tried.
      if (StopAsked(m_stop)) {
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
  SourceWaitable m_stop = kNoStop;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeFirstOpeningSource(std::vector<DatagramSourceFactory> backends,
                                                       std::function<bool(int error)> triesNextAfter) {
  return std::make_unique<FirstOpeningSource>(std::move(backends), std::move(triesNextAfter));
}

}  // namespace flowtally::capture
