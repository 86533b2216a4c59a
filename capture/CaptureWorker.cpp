#include "capture/CaptureWorker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "capture/Classify.h"

namespace {

// How long a broken source rests before it is read again, so that a
// descriptor stuck in error never turns the worker into a busy loop.
constexpr int kFailedReadPauseMs = 100;

constexpr short kSourceFailed = POLLERR | POLLHUP | POLLNVAL;

using Clock = std::chrono::steady_clock;

// The kernel's drop count is read after every read and at least this often,
// so drops show even when nothing more arrives; and this often the worker
// asks whether the watched address has moved to another interface.
constexpr std::chrono::milliseconds kCheckInterval{1000};

// The poll timeout that ends the wait at `when`.
int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds{0}, kCheckInterval).count());
}

// Sums the datagrams of the watched address of one read, then adds the sums
// to the pending counters: one atomic add per counter and read, not per
// datagram. Whole reads only, so a tick never sees part of a datagram.
class CountingSink final : public DatagramSink {
 public:
  CountingSink(MeterState& state, uint32_t localAddress)
      : m_state(state), m_localAddress(localAddress) {}

  void OnDatagram(const uint8_t* data, size_t captured, size_t length) override {
    const CountedDatagram counted = ClassifyDatagram(data, captured, length, m_localAddress);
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
  const uint32_t m_localAddress;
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

// A source made anew by `makeSource` and open on the interface that now holds
// the address, when that is another one than `source` reads (an interface
// removed and made again comes back under a new index). Null while it is not,
// or the new one cannot open: the old one stays and the next check asks again.
std::unique_ptr<DatagramSource> ReopenedWhereTheAddressMoved(const DatagramSource& source,
                                                             const DatagramSourceFactory& makeSource,
                                                             uint32_t localAddress) {
  if (!source.WatchedInterfaceMoved()) return nullptr;
  std::unique_ptr<DatagramSource> reopened = makeSource();
  if (reopened->Open(localAddress) != 0) return nullptr;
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
    throw std::system_error(errno, std::system_category(), "capture stop descriptor");
  }
  m_state.m_captureRunning = true;
  try {
    m_thread = std::thread(&CaptureWorker::CaptureThreadProc, this, m_stopDescriptor,
                           m_state.m_localAddress);
  } catch (const std::system_error&) {
    Stop();
    throw;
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
  if (const int error = source->Open(localAddress); error != 0) {
    m_onSetupFailure(error);
    // Nothing to count: sleep until stopped.
    while (m_state.m_captureRunning && !WaitForStop(stopDescriptor, -1)) {
    }
    return;
  }

  CountingSink sink(m_state, localAddress);
  pollfd watched[2] = {{source->Descriptor(), POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
  Clock::time_point nextCheck = Clock::now() + kCheckInterval;
  while (m_state.m_captureRunning) {
    const int ready = poll(watched, 2, MillisecondsUntil(nextCheck));
    if (ready < 0) {
      if (errno != EINTR && WaitForStop(stopDescriptor, kFailedReadPauseMs)) return;
      continue;
    }
    if (watched[1].revents != 0) return;
    const short events = watched[0].revents;
    // A pending socket error is read (and so cleared) like a datagram.
    if (events & (POLLIN | POLLERR | POLLHUP)) {
      source->ReadAvailable(sink);
      sink.AddToPending();
    }
    // After every read, and after every quiet second.
    m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
    if (Clock::now() >= nextCheck) {
      nextCheck = Clock::now() + kCheckInterval;
      if (std::unique_ptr<DatagramSource> reopened =
              ReopenedWhereTheAddressMoved(*source, m_makeSource, localAddress)) {
        // The new one receives already: what the old one still holds counts
        // too, then it goes.
        source->ReadAvailable(sink);
        sink.AddToPending();
        m_dropped.fetch_add(source->TakeDrops(), std::memory_order_relaxed);
        source = std::move(reopened);
        watched[0].fd = source->Descriptor();
        continue;  // the old one's poll result is no longer of interest
      }
    }
    if ((events & kSourceFailed) && WaitForStop(stopDescriptor, kFailedReadPauseMs)) return;
  }
}
