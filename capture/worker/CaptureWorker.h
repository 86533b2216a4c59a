#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "capture/rules/DatagramSource.h"
#include "capture/rules/TrafficCounter.h"
#include "capture/worker/CountingBackend.h"
#include "capture/worker/StopSignal.h"

namespace flowtally::capture {

// Called with the errno (on Windows the Windows Sockets or Windows error)
// when counting cannot start: on the worker thread when the source cannot be
// opened (once per worker, which tries again each second), on the thread that
// calls Start when no worker can be made. It must not wait for the thread
// that calls Stop (hand the box over instead).
using SetupFailureHandler = std::function<void(int error)>;

// The capture worker: one thread that counts the datagrams of the watched
// address into `counter` while `running` holds, until it is stopped, and
// the IPv6 datagrams of its interface when the source hands them over,
// compared with that interface's IPv6 addresses as they change. When
// the address turns up on another interface than the one read (an interface
// removed and made again has a new index), or the helper that read for it
// ended, it opens a new source within about a second; a source that cannot
// open is tried again each second.
class CaptureWorker {
 public:
  CaptureWorker(TrafficCounter& counter, std::atomic<bool>& running, DatagramSourceFactory makeSource,
                SetupFailureHandler onSetupFailure);
  ~CaptureWorker();  // stops and joins
  CaptureWorker(const CaptureWorker&) = delete;
  CaptureWorker& operator=(const CaptureWorker&) = delete;

  // Sets `running` and starts a worker on `localAddress` (network byte
  // order). Any worker still running is stopped first: never two counting
  // at once. When no thread or stop descriptor can be made, nothing counts
  // and the set-up failure handler hears the errno.
  void Start(uint32_t localAddress);
  // Clears `running`, wakes the worker and joins it. The worker first
  // counts every datagram its source received until then. Returns promptly;
  // nothing is added to the counters after it returns.
  void Stop();

  // At each tick, before the sample is taken: what the kernel's counter or
  // flowtally-capture counted since the last call goes into the pending
  // counters (a source that hands datagrams over adds them itself). Any
  // thread.
  void TakeCountedInKernel() { m_counting.TakeCountedInKernel(m_counter); }

  // What the source counting now counts beyond the watched address, as a
  // line for the tooltip; empty when the address alone. Any thread.
  std::string CountingScope() const { return m_counting.Scope(); }

  // The backend that counts now; none while nothing counts. Any thread.
  std::optional<CaptureBackend> Backend() const { return m_counting.Backend(); }

  // Datagrams of the watched address that the kernel dropped before they
  // could be counted, over every run of this worker; 0 while the kernel
  // counts, where none can be dropped. Any thread may ask.
  uint64_t Dropped() const {
    if (Backend() == CaptureBackend::Kernel) return 0;
    return m_dropped.load(std::memory_order_relaxed);
  }

  // The errno of the last failed set-up (or reopening) while nothing counts;
  // 0 once a source counts (and before the first has tried). Any thread may
  // ask.
  int SetupError() const { return m_setupError.load(std::memory_order_relaxed); }

  // Why the source counting now counts no IPv6 though it should: the errno
  // of the refused watch of its interface's IPv6 addresses; 0 while they are
  // followed, IPv6 is not counted, or nothing counts. Any thread may ask.
  int Ipv6Unfollowed() const { return m_ipv6Unfollowed.load(std::memory_order_relaxed); }

 private:
  // The address is taken by Start, so the meter's may change while a worker
  // runs without the worker ever reading it concurrently.
  void CaptureThreadProc(uint32_t localAddress);
  // A source open on `localAddress`, tried each second until one opens;
  // null once stopped.
  std::unique_ptr<DatagramSource> OpenSource(uint32_t localAddress);
  // Counts what the open `source` reads until stopped, then what it still
  // holds (each system's own way of waiting for datagrams).
  void Count(std::unique_ptr<DatagramSource> source, uint32_t localAddress);

  TrafficCounter& m_counter;
  std::atomic<bool>& m_running;
  DatagramSourceFactory m_makeSource;
  SetupFailureHandler m_onSetupFailure;
  std::thread m_thread;
  StopSignal m_stop;  // waited on beside the source
  std::atomic<uint64_t> m_dropped{0};
  CountingBackend m_counting;
  std::atomic<int> m_setupError{0};
  std::atomic<int> m_ipv6Unfollowed{0};
};

}  // namespace flowtally::capture
