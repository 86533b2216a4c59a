#include <cerrno>
#include <utility>

#include "capture/sources/SourceReading.h"
#include "capture/worker/CaptureWorker.h"
#include "capture/worker/MakeAndOpen.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

namespace {

// What the rest of the meter sees of a run besides its counts.
struct RunState {
  std::atomic<uint64_t>& dropped;
  std::atomic<int>& setupError;
  std::atomic<int>& ipv6Unfollowed;
  CountingBackend& counting;
};

// One worker's run: its reading, and what the rest of the meter sees of it.
class CaptureRun {
 public:
  CaptureRun(TrafficCounter& counter, const DatagramSourceFactory& makeSource, uint32_t localAddress,
             const StopSignal& stop, std::unique_ptr<DatagramSource> opened, RunState state)
      : m_counter(counter),
        m_makeSource(makeSource),
        m_localAddress(localAddress),
        m_stop(stop),
        m_state(state),
        m_reading(std::move(opened), counter, localAddress, stop.Waitable()) {}

  // Watches the open source; the errno of what failed.
  int Open() {
    const int error = m_reading.Open();
    if (error == 0) Follow();
    return error;
  }

  void Run(const std::atomic<bool>& running) {
    m_reading.Run(running, [this] { return KeepUp(); });
  }

  // The run ends: its source counts no more.
  void End() {
    CountTheRest();
    m_state.counting.Follow(nullptr);
    m_state.ipv6Unfollowed.store(0, std::memory_order_relaxed);
  }

 private:
  // The source read now is the one that counts.
  void Follow() {
    m_state.counting.Follow(&m_reading.Source());
    m_state.ipv6Unfollowed.store(m_reading.Ipv6Unfollowed(), std::memory_order_relaxed);
  }

  // Once a second: the drops so far, and a new source where the one read
  // asks for it (the address moved to another interface, the helper ended);
  // true when the source was replaced.
  bool KeepUp() {
    m_state.dropped.fetch_add(m_reading.Source().TakeDrops(), std::memory_order_relaxed);
    if (!m_reading.Source().WantsReopening()) return false;
    std::unique_ptr<DatagramSource> reopened;
    const int error = MakeAndOpen(m_makeSource, m_stop, m_localAddress, reopened);
    // Until one opens, the old one stays and the next check asks again; a
    // stop asked for meanwhile is no failure.
    if (error == ECANCELED) return false;
    m_state.setupError.store(error, std::memory_order_relaxed);
    m_reopenFailure.Report(error);
    if (error != 0) return false;
    if (m_reading.Replace(std::move(reopened)) != 0) return false;
    // What the old one counted until it went, for the last time.
    m_state.counting.TakeCountedInKernel(m_counter);
    Follow();
    return true;
  }

  // Everything the source received or counted until now, and its drops.
  void CountTheRest() {
    m_reading.CountTheRest();
    m_state.counting.TakeCountedInKernel(m_counter);
    m_state.dropped.fetch_add(m_reading.Source().TakeDrops(), std::memory_order_relaxed);
  }

  TrafficCounter& m_counter;
  const DatagramSourceFactory& m_makeSource;
  const uint32_t m_localAddress;
  const StopSignal& m_stop;
  const RunState m_state;
  SourceReading m_reading;
  util::RepeatingFailure m_reopenFailure{"capture: cannot open the capture anew"};
};

}  // namespace

// Linux's sources are read through an epoll set of the source, the stop and
// a once-a-second check (SourceReading).
void CaptureWorker::Count(std::unique_ptr<DatagramSource> source, uint32_t localAddress) {
  CaptureRun run(m_counter, m_makeSource, localAddress, m_stop, std::move(source),
                 {m_dropped, m_setupError, m_ipv6Unfollowed, m_counting});
  if (const int error = run.Open(); error != 0) {
    m_setupError.store(error, std::memory_order_relaxed);
    m_onSetupFailure(error);
    m_stop.Raised(-1);
    return;
  }
  run.Run(m_running);
  run.End();
}

}  // namespace flowtally::capture
