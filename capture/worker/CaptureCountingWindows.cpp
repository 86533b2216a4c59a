#include <windows.h>

#include <utility>

#include "capture/rules/CountingSink.h"
#include "capture/worker/CaptureWorker.h"
#include "util/WideText.h"

namespace flowtally::capture {

namespace {

// The drops are taken once a second, traffic or none.
constexpr ULONGLONG kCheckEveryMs = 1000;
// How long a failed wait rests before the next one, so that it never spins.
constexpr int kFailedWaitPauseMs = 100;

}  // namespace

// Windows' sources are bound to their interface at Open: the worker waits
// on the stop event and the source's event (a source with none, such as the
// interface's counters, leaves it the stop alone), never in a busy loop.
void CaptureWorker::Count(std::unique_ptr<DatagramSource> source, uint32_t localAddress) {
  CountingSink sink(m_counter, localAddress);
  m_counting.Follow(source.get());
  const HANDLE waits[2] = {m_stop.Waitable(), source->Descriptor()};
  const DWORD waited = waits[1] != nullptr ? 2 : 1;
  ULONGLONG nextCheck = ::GetTickCount64() + kCheckEveryMs;
  while (m_running) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD woken =
        ::WaitForMultipleObjects(waited, waits, FALSE, now >= nextCheck ? 0 : static_cast<DWORD>(nextCheck - now));
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_OBJECT_0 + 1) {
      source->ReadAvailable(sink);
      sink.AddToPending();
      const auto rest = source->RestAfterRead();
      if (rest.count() > 0 && m_stop.Raised(static_cast<int>(rest.count()))) break;
    } else if (woken == WAIT_FAILED) {
      util::WarnSystemFailure("capture: waiting for datagrams failed, trying again", ::GetLastError());
      if (m_stop.Raised(kFailedWaitPauseMs)) break;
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
