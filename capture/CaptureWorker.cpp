#include "capture/CaptureWorker.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "capture/Classify.h"
#include "capture/Ipv6AddressWatch.h"
#include "capture/WorkerWakeups.h"
#include "store/Diagnostic.h"

namespace {

// How long a broken source rests before it is read again, so that a
// descriptor stuck in error never turns the worker into a busy loop.
constexpr int kFailedReadPauseMs = 100;

constexpr uint32_t kSourceFailed = EPOLLERR | EPOLLHUP;

// Sums the datagrams of the watched address of one read, then adds the sums
// to the pending counters: one atomic add per counter and read, not per
// datagram. Whole reads only, so a tick never sees part of a datagram.
class CountingSink final : public DatagramSink {
 public:
  CountingSink(MeterState& state, uint32_t localAddress) : m_state(state) {
    m_watched.ipv4 = localAddress;
  }

  // The interface's IPv6 addresses, for a source that hands over IPv6; null: none.
  void CompareIpv6With(const Ipv6AddressSet* addresses) { m_watched.ipv6 = addresses; }

  void OnDatagram(const Datagram& datagram) override {
    const CountedDatagram counted = ClassifyDatagram(datagram, m_watched);
    switch (counted.direction) {
      case Direction::Upload:
        m_upload += counted.size;
        break;
      case Direction::Download:
        m_download += counted.size;
        break;
      case Direction::None:
        break;
    }
  }

  // The tick takes with exchange(0); no other order is needed between them.
  void AddToPending() {
    if (m_upload != 0) m_state.m_pendingUpload.fetch_add(m_upload, std::memory_order_relaxed);
    if (m_download != 0) m_state.m_pendingDownload.fetch_add(m_download, std::memory_order_relaxed);
    m_upload = m_download = 0;
  }

 private:
  MeterState& m_state;
  WatchedAddresses m_watched;
  uint64_t m_upload = 0;
  uint64_t m_download = 0;
};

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

}  // namespace

CaptureWorker::CaptureWorker(MeterState& state, DatagramSourceFactory makeSource,
                             SetupFailureHandler onSetupFailure)
    : m_state(state),
      m_makeSource(std::move(makeSource)),
      m_onSetupFailure(std::move(onSetupFailure)) {}

CaptureWorker::~CaptureWorker() { Stop(); }

void CaptureWorker::Start() {
  Stop();
  m_stopDescriptor = eventfd(0, EFD_CLOEXEC);
  if (m_stopDescriptor < 0) {
    m_onSetupFailure(errno);
    return;
  }
  m_state.m_captureRunning = true;
  try {
    m_thread = std::thread(&CaptureWorker::CaptureThreadProc, this, m_stopDescriptor,
                           m_state.m_localAddress);
  } catch (const std::system_error& failure) {
    Stop();
    m_onSetupFailure(failure.code().value());
  }
}

void CaptureWorker::Stop() {
  m_state.m_captureRunning = false;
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
  std::unique_ptr<DatagramSource> source = m_makeSource();
  WorkerWakeups wakeups;
  int error = source->Open(localAddress);
  if (error == 0) error = wakeups.Open(stopDescriptor, source->Descriptor());
  m_setupError.store(error, std::memory_order_relaxed);
  if (error != 0) {
    m_onSetupFailure(error);
    // Nothing to count: sleep until stopped.
    while (m_state.m_captureRunning && !WaitForStop(stopDescriptor, -1)) {
    }
    return;
  }

  CountingSink sink(m_state, localAddress);
  Ipv6Following ipv6;
  ipv6.FollowFor(*source, sink);
  RepeatingFailure waitFailure("capture: waiting for datagrams failed, trying again");
  while (m_state.m_captureRunning) {
    const WorkerWakeups::Woken woken = wakeups.Wait();
    if (woken.error != 0) {
      waitFailure.Report(woken.error);
      if (WaitForStop(stopDescriptor, kFailedReadPauseMs)) break;
      continue;
    }
    if (woken.stop) break;
    const uint32_t events = woken.sourceEvents;
    if (events & (EPOLLIN | EPOLLERR | EPOLLHUP)) {
      ipv6.Update();
      source->ReadAvailable(sink);
      sink.AddToPending();
      const auto rest = source->RestAfterRead();
      if (rest.count() > 0 && WaitForStop(stopDescriptor, static_cast<int>(rest.count()))) break;
    }
    if (events & EPOLLERR) source->TakePendingError();
    if (woken.checkDue) {
      m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
      std::unique_ptr<DatagramSource> reopened =
          ReopenedWhereTheAddressMoved(*source, m_makeSource, localAddress);
      if (reopened != nullptr && wakeups.ReplaceSource(reopened->Descriptor()) == 0) {
        // The new one receives already: what the old one still holds counts
        // too, then it goes.
        ipv6.Update();
        source->ReadRemaining(sink);
        sink.AddToPending();
        m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
        source = std::move(reopened);
        ipv6.FollowFor(*source, sink);
        continue;  // the old one's events are no longer of interest
      }
    }
    if ((events & kSourceFailed) && WaitForStop(stopDescriptor, kFailedReadPauseMs)) break;
  }
  // Stopped: what the kernel received until now is counted before Stop returns.
  ipv6.Update();
  source->ReadRemaining(sink);
  sink.AddToPending();
  m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
}
