#include <windows.h>

#include <system_error>

#include "capture/rules/CountingSink.h"
#include "capture/worker/CaptureWorker.h"
#include "util/WideText.h"

namespace flowtally::capture {

namespace {

// The drops are taken once a second, traffic or none.
constexpr ULONGLONG kCheckEveryMs = 1000;
// How long a worker whose source cannot open waits before it tries again:
// the address come up, the interface made.
constexpr DWORD kSetupRetryMs = 1000;
// How long a failed wait rests before the next one, so that it never spins.
constexpr DWORD kFailedWaitPauseMs = 100;

bool Stopped(HANDLE stop, DWORD waitMs) { return ::WaitForSingleObject(stop, waitMs) == WAIT_OBJECT_0; }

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
  m_stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_stopEvent == nullptr) {
    m_onSetupFailure(static_cast<int>(::GetLastError()));
    return;
  }
  m_running = true;
  try {
    m_thread = std::thread(&CaptureWorker::CaptureThreadProc, this, m_stopEvent, localAddress);
  } catch (const std::system_error& failure) {
    Stop();
    m_onSetupFailure(failure.code().value());
  }
}

void CaptureWorker::Stop() {
  m_running = false;
  if (m_thread.joinable()) {
    ::SetEvent(m_stopEvent);
    m_thread.join();
  }
  if (m_stopEvent != nullptr) {
    ::CloseHandle(m_stopEvent);
    m_stopEvent = nullptr;
  }
}

// Windows' sources are bound to their interface at Open: the worker waits
// on the stop event and the source's event (a source with none, such as the
// interface's counters, leaves it the stop alone), never in a busy loop.
std::unique_ptr<DatagramSource> CaptureWorker::OpenSource(SourceWaitable stop, uint32_t localAddress) {
  for (bool reported = false;;) {
    std::unique_ptr<DatagramSource> source = m_makeSource();
    const int error = source->Open(localAddress);
    m_setupError.store(error, std::memory_order_relaxed);
    if (error == 0) return source;
    // The box once per worker; the tooltip follows each try.
    if (!reported) m_onSetupFailure(error);
    reported = true;
    if (Stopped(stop, kSetupRetryMs)) return nullptr;
  }
}

void CaptureWorker::CaptureThreadProc(SourceWaitable stop, uint32_t localAddress) {
  std::unique_ptr<DatagramSource> source = OpenSource(stop, localAddress);
  if (source == nullptr) return;
  CountingSink sink(m_counter, localAddress);
  m_counting.Follow(source.get());
  const HANDLE waits[2] = {stop, source->Descriptor()};
  const DWORD waited = waits[1] != nullptr ? 2 : 1;
  ULONGLONG nextCheck = ::GetTickCount64() + kCheckEveryMs;
  while (m_running) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD woken = ::WaitForMultipleObjects(waited, waits, FALSE, now >= nextCheck ? 0 : static_cast<DWORD>(nextCheck - now));
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_OBJECT_0 + 1) {
      source->ReadAvailable(sink);
      sink.AddToPending();
      const auto rest = source->RestAfterRead();
      if (rest.count() > 0 && Stopped(stop, static_cast<DWORD>(rest.count()))) break;
    } else if (woken == WAIT_FAILED) {
      util::WarnSystemFailure("capture: waiting for datagrams failed, trying again", ::GetLastError());
      if (Stopped(stop, kFailedWaitPauseMs)) break;
    }
    if (::GetTickCount64() >= nextCheck) {
      m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
      nextCheck = ::GetTickCount64() + kCheckEveryMs;
    }
  }
  // Everything the source received or counted until now counts too.
  source->ReadRemaining(sink);
  sink.AddToPending();
  m_counting.TakeCountedInKernel(m_counter);
  m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
  m_counting.Follow(nullptr);
}

}  // namespace flowtally::capture
