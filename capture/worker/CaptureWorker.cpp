#include "capture/worker/CaptureWorker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "capture/sources/SourceReading.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

using namespace flowtally::util;

namespace {

// How long a worker whose source cannot open waits before it tries again:
// a helper installed, granted its right or started anew, an address come up.
constexpr int kSetupRetryMs = 1000;

// Makes a source with `makeSource`, stoppable through `stopDescriptor`, and
// opens it on `localAddress`; the errno of what failed. A factory that throws
// (no memory, no helper to be found) fails the set-up like a source that
// cannot open, with a line saying what it threw, rather than ending the
// program before its save.
int MakeAndOpen(const DatagramSourceFactory& makeSource, int stopDescriptor, uint32_t localAddress,
                std::unique_ptr<DatagramSource>& source) {
  int error = 0;
  std::string thrown;
  try {
    source = makeSource();
    if (!source) return ENODEV;
    source->SetStopSignal(stopDescriptor);
    return source->Open(localAddress);
  } catch (const std::system_error& failure) {
    error = failure.code().category() == std::generic_category() || failure.code().category() == std::system_category()
                ? failure.code().value()
                : ENOTRECOVERABLE;
    thrown = failure.what();
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
    thrown = "out of memory";
  } catch (const std::exception& failure) {
    error = ENOTRECOVERABLE;
    thrown = failure.what();
  }
  source.reset();
  WarnFailure("capture: the capture's source could not be made (" + thrown + ")", error);
  return error;
}

// One worker's run: its reading, and what the rest of the meter sees of it.
class CaptureRun {
 public:
  CaptureRun(TrafficCounter& counter, const DatagramSourceFactory& makeSource, uint32_t localAddress,
             int stopDescriptor, std::unique_ptr<DatagramSource> opened, std::atomic<uint64_t>& dropped,
             std::atomic<int>& setupError, CountingBackend& counting)
      : m_counter(counter),
        m_counting(counting),
        m_makeSource(makeSource),
        m_localAddress(localAddress),
        m_stopDescriptor(stopDescriptor),
        m_dropped(dropped),
        m_setupError(setupError),
        m_reading(std::move(opened), counter, localAddress, stopDescriptor) {}

  // Watches the open source; the errno of what failed.
  int Open() {
    const int error = m_reading.Open();
    if (error == 0) m_counting.Follow(&m_reading.Source());
    return error;
  }

  void Run(const std::atomic<bool>& running) {
    m_reading.Run(running, [this] { return KeepUp(); });
  }

  // The run ends: its source counts no more.
  void End() {
    CountTheRest();
    m_counting.Follow(nullptr);
  }

 private:
  // Once a second: the drops so far, and a new source where the one read
  // asks for it (the address moved to another interface, the helper ended);
  // true when the source was replaced.
  bool KeepUp() {
    m_dropped.fetch_add(m_reading.Source().TakeDrops(), std::memory_order_relaxed);
    if (!m_reading.Source().WantsReopening()) return false;
    std::unique_ptr<DatagramSource> reopened;
    const int error = MakeAndOpen(m_makeSource, m_stopDescriptor, m_localAddress, reopened);
    // Until one opens, the old one stays and the next check asks again; a
    // stop asked for meanwhile is no failure.
    if (error == ECANCELED) return false;
    m_setupError.store(error, std::memory_order_relaxed);
    m_reopenFailure.Report(error);
    if (error != 0) return false;
    if (m_reading.Replace(std::move(reopened)) != 0) return false;
    // What the old one counted until it went, for the last time.
    m_counting.TakeCountedInKernel(m_counter);
    m_counting.Follow(&m_reading.Source());
    return true;
  }

  // Everything the source received or counted until now, and its drops.
  void CountTheRest() {
    m_reading.CountTheRest();
    m_counting.TakeCountedInKernel(m_counter);
    m_dropped.fetch_add(m_reading.Source().TakeDrops(), std::memory_order_relaxed);
  }

  TrafficCounter& m_counter;
  CountingBackend& m_counting;
  const DatagramSourceFactory& m_makeSource;
  const uint32_t m_localAddress;
  const int m_stopDescriptor;
  std::atomic<uint64_t>& m_dropped;
  std::atomic<int>& m_setupError;
  SourceReading m_reading;
  RepeatingFailure m_reopenFailure{"capture: cannot open the capture anew"};
};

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
  m_stopDescriptor = eventfd(0, EFD_CLOEXEC);
  if (m_stopDescriptor < 0) {
    m_onSetupFailure(errno);
    return;
  }
  m_running = true;
  try {
    m_thread = std::thread(&CaptureWorker::CaptureThreadProc, this, m_stopDescriptor, localAddress);
  } catch (const std::system_error& failure) {
    Stop();
    m_onSetupFailure(failure.code().value());
  }
}

void CaptureWorker::Stop() {
  m_running = false;
  if (m_thread.joinable()) {
    const uint64_t wake = 1;
    // An eventfd write of 1 cannot fail short of overflowing its counter.
    [[maybe_unused]] const ssize_t written = write(m_stopDescriptor, &wake, sizeof wake);
    m_thread.join();
  }
  if (m_stopDescriptor >= 0) {
    close(m_stopDescriptor);
    m_stopDescriptor = -1;
  }
}

std::unique_ptr<DatagramSource> CaptureWorker::OpenSource(int stopDescriptor, uint32_t localAddress) {
  for (bool reported = false;;) {
    std::unique_ptr<DatagramSource> source;
    const int error = MakeAndOpen(m_makeSource, stopDescriptor, localAddress, source);
    if (WaitForStop(stopDescriptor, 0)) return nullptr;
    m_setupError.store(error, std::memory_order_relaxed);
    if (error == 0) return source;
    // The box once per worker; the tooltip follows each try.
    if (!reported) m_onSetupFailure(error);
    reported = true;
    if (WaitForStop(stopDescriptor, kSetupRetryMs)) return nullptr;
  }
}

void CaptureWorker::CaptureThreadProc(int stopDescriptor, uint32_t localAddress) {
  std::unique_ptr<DatagramSource> source = OpenSource(stopDescriptor, localAddress);
  if (source == nullptr) return;
  CaptureRun run(m_counter, m_makeSource, localAddress, stopDescriptor, std::move(source), m_dropped,
                 m_setupError, m_counting);
  if (const int error = run.Open(); error != 0) {
    m_setupError.store(error, std::memory_order_relaxed);
    m_onSetupFailure(error);
    WaitForStop(stopDescriptor, -1);
    return;
  }
  run.Run(m_running);
  run.End();
}

}  // namespace flowtally::capture
