#include "capture/CaptureWorker.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "capture/CountingSink.h"
#include "capture/Ipv6AddressWatch.h"
#include "capture/WorkerWakeups.h"
#include "util/Diagnostic.h"

namespace flowtally::capture {

using namespace flowtally::util;

namespace {

// How long a broken source rests before it is read again, so that a
// descriptor stuck in error never turns the worker into a busy loop.
constexpr int kFailedReadPauseMs = 100;

constexpr uint32_t kSourceFailed = EPOLLERR | EPOLLHUP;

// Waits up to timeoutMs (-1: for ever) for the stop signal; true once it came.
bool WaitForStop(int stopDescriptor, int timeoutMs) {
  pollfd stop{stopDescriptor, POLLIN, 0};
  int ready;
  do {
    ready = poll(&stop, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Follows the IPv6 addresses of the interface whose IPv6 datagrams `source`
// hands over, for `sink` to compare them with; nothing when it hands over
// none, or the addresses cannot be followed (then its IPv6 counts nowhere).
class Ipv6Following {
 public:
  void FollowFor(const DatagramSource& source, CountingSink& sink) {
    sink.CompareIpv6With(nullptr);
    m_watch.reset();
    const int interfaceIndex = source.Ipv6Interface();
    if (interfaceIndex == 0) return;
    m_watch = std::make_unique<Ipv6AddressWatch>();
    if (m_watch->Open(interfaceIndex) != 0) {
      m_watch.reset();
      return;
    }
    sink.CompareIpv6With(&m_watch->Addresses());
  }
  // Before each read: a datagram of a new address comes after word of it.
  void Update() {
    if (m_watch != nullptr) m_watch->Update();
  }

 private:
  std::unique_ptr<Ipv6AddressWatch> m_watch;
};

// A source made anew by `makeSource` and open on the interface that now holds
// the address, when that is another one than `source` reads (an interface
// removed and made again comes back under a new index). Null while it is not,
// or the new one cannot open: the old one stays and the next check asks again.
std::unique_ptr<DatagramSource> ReopenedWhereTheAddressMoved(const DatagramSource& source,
                                                             const DatagramSourceFactory& makeSource,
                                                             uint32_t localAddress) {
  if (!source.WatchedInterfaceMoved()) return nullptr;
  static RepeatingFailure failure("capture: cannot open the interface that now holds the watched address");
  std::unique_ptr<DatagramSource> reopened = makeSource();
  if (const int error = reopened->Open(localAddress); error != 0) {
    failure.Report(error);
    return nullptr;
  }
  failure.Report(0);
  return reopened;
}

// One worker's run: its source, its wake-ups and what it counts into, with
// the steps its loop takes.
class CaptureRun {
 public:
  CaptureRun(TrafficCounter& counter, const DatagramSourceFactory& makeSource, uint32_t localAddress,
             int stopDescriptor, std::atomic<uint64_t>& dropped, CountingBackend& counting)
      : m_counter(counter),
        m_counting(counting),
        m_makeSource(makeSource),
        m_localAddress(localAddress),
        m_stopDescriptor(stopDescriptor),
        m_dropped(dropped),
        m_source(makeSource()),
        m_sink(counter, localAddress) {}

  // Opens the source and the wake-ups; the errno of what failed.
  int Open() {
    int error = m_source->Open(m_localAddress);
    if (error == 0) error = m_wakeups.Open(m_stopDescriptor, m_source->Descriptor());
    if (error == 0) m_ipv6.FollowFor(*m_source, m_sink);
    if (error == 0) m_counting.Follow(m_source.get());
    return error;
  }

  // Nothing to count after a failed set-up: sleeps until stopped.
  void IdleUntilStopped() const {
    while (!WaitForStop(m_stopDescriptor, -1)) {
    }
  }

  WorkerWakeups::Woken Wait() {
    const WorkerWakeups::Woken woken = m_wakeups.Wait();
    if (woken.error != 0) m_waitFailure.Report(woken.error);
    return woken;
  }

  // A wait or a source that failed rests before the next try; true when
  // stopped meanwhile.
  bool RestAfterFailure() const { return WaitForStop(m_stopDescriptor, kFailedReadPauseMs); }

  // Counts what the source received, then rests as long as it asks; true
  // when stopped meanwhile.
  bool ReadArrived(uint32_t events) {
    bool stopped = false;
    if (events & (EPOLLIN | EPOLLERR | EPOLLHUP)) {
      m_ipv6.Update();
      m_source->ReadAvailable(m_sink);
      m_sink.AddToPending();
      const auto rest = m_source->RestAfterRead();
      stopped = rest.count() > 0 && WaitForStop(m_stopDescriptor, static_cast<int>(rest.count()));
    }
    if (!stopped && (events & EPOLLERR)) m_source->TakePendingError();
    return stopped;
  }

  // Once a second: the drops so far, and a new source where the address
  // moved to another interface; true when the source was replaced.
  bool KeepUp() {
    m_dropped.fetch_add(m_source->TakeDrops(), std::memory_order_relaxed);
    std::unique_ptr<DatagramSource> reopened = ReopenedWhereTheAddressMoved(*m_source, m_makeSource, m_localAddress);
    if (reopened == nullptr || m_wakeups.ReplaceSource(reopened->Descriptor()) != 0) return false;
    // The new one receives already: what the old one still holds counts
    // too, then it goes.
    CountTheRest();
    m_source = std::move(reopened);
    m_ipv6.FollowFor(*m_source, m_sink);
    m_counting.Follow(m_source.get());
    return true;
  }

  // Everything the source received or counted until now, and its drops.
  void CountTheRest() {
    m_ipv6.Update();
    m_source->ReadRemaining(m_sink);
    m_sink.AddToPending();
    m_counting.TakeCountedInKernel(m_counter);
    m_dropped.fetch_add(m_source->TakeDrops(), std::memory_order_relaxed);
  }

  // The run ends: its source counts no more.
  void End() {
    CountTheRest();
    m_counting.Follow(nullptr);
  }

 private:
  TrafficCounter& m_counter;
  CountingBackend& m_counting;
  const DatagramSourceFactory& m_makeSource;
  const uint32_t m_localAddress;
  const int m_stopDescriptor;
  std::atomic<uint64_t>& m_dropped;
  std::unique_ptr<DatagramSource> m_source;
  WorkerWakeups m_wakeups;
  CountingSink m_sink;
  Ipv6Following m_ipv6;
  RepeatingFailure m_waitFailure{"capture: waiting for datagrams failed, trying again"};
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

void CaptureWorker::CaptureThreadProc(int stopDescriptor, uint32_t localAddress) {
  CaptureRun run(m_counter, m_makeSource, localAddress, stopDescriptor, m_dropped, m_counting);
  const int error = run.Open();
  m_setupError.store(error, std::memory_order_relaxed);
  if (error != 0) {
    m_onSetupFailure(error);
    run.IdleUntilStopped();
    return;
  }
  while (m_running) {
    const WorkerWakeups::Woken woken = run.Wait();
    if (woken.stop) break;
    if (woken.error != 0) {
      if (run.RestAfterFailure()) break;
      continue;
    }
    if (run.ReadArrived(woken.sourceEvents)) break;
    if (woken.checkDue && run.KeepUp()) continue;  // a new source: the old one's events are done
    if ((woken.sourceEvents & kSourceFailed) && run.RestAfterFailure()) break;
  }
  run.End();
}

}  // namespace flowtally::capture
