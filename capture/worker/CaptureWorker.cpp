#include "capture/worker/CaptureWorker.h"

#include <system_error>
#include <utility>

#include "capture/worker/MakeAndOpen.h"

namespace flowtally::capture {

namespace {

// How long a worker whose source cannot open waits before it tries again:
// a helper installed, granted its right or started anew, an address come up,
// the interface made.
constexpr int kSetupRetryMs = 1000;

}  // namespace

CaptureWorker::CaptureWorker(TrafficCounter& counter, std::atomic<bool>& running,
                             DatagramSourceFactory makeSource, SetupFailureHandler onSetupFailure)
    : m_counter(counter),
      m_running(running),
      m_makeSource(std::move(makeSource)),
      m_onSetupFailure(std::move(onSetupFailure)) {}

CaptureWorker::~CaptureWorker() { Stop(); }

void CaptureWorker::Start(uint32_t localAddress) {
  Stop();
  if (const int error = m_stop.Make(); error != 0) {
    m_onSetupFailure(error);
    return;
  }
  m_running = true;
  try {
    m_thread = std::thread(&CaptureWorker::CaptureThreadProc, this, localAddress);
  } catch (const std::system_error& failure) {
    Stop();
    m_onSetupFailure(failure.code().value());
  }
}

void CaptureWorker::Stop() {
  m_running = false;
  if (m_thread.joinable()) {
    m_stop.Raise();
    m_thread.join();
  }
  m_stop.Close();
}

std::unique_ptr<DatagramSource> CaptureWorker::OpenSource(uint32_t localAddress) {
  for (bool reported = false;;) {
    std::unique_ptr<DatagramSource> source;
    const int error = MakeAndOpen(m_makeSource, m_stop, localAddress, source);
    if (m_stop.Raised(0)) return nullptr;
    m_setupError.store(error, std::memory_order_relaxed);
    if (error == 0) return source;
    // The box once per worker; the tooltip follows each try.
    if (!reported) m_onSetupFailure(error);
    reported = true;
    if (m_stop.Raised(kSetupRetryMs)) return nullptr;
  }
}

void CaptureWorker::CaptureThreadProc(uint32_t localAddress) {
  std::unique_ptr<DatagramSource> source = OpenSource(localAddress);
  if (source == nullptr) return;
  Count(std::move(source), localAddress);
}

}  // namespace flowtally::capture
