#include "capture/sources/SourceReading.h"

#include <poll.h>
#include <sys/epoll.h>

#include <cerrno>

namespace flowtally::capture {

namespace {

// How long a broken source rests before it is read again, so that a
// descriptor stuck in error never turns the reader into a busy loop.
constexpr int kFailedReadPauseMs = 100;

constexpr uint32_t kSourceFailed = EPOLLERR | EPOLLHUP;

}  // namespace

bool WaitForStop(int stopDescriptor, int timeoutMs) {
  pollfd stop{stopDescriptor, POLLIN, 0};
  int ready;
  do {
    ready = poll(&stop, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

void Ipv6Following::FollowFor(const DatagramSource& source, CountingSink& sink) {
  sink.CompareIpv6With(nullptr);
  m_watch.reset();
  m_refused = 0;
  const int interfaceIndex = source.Ipv6Interface();
  if (interfaceIndex == 0) return;
  m_watch = OpenIpv6AddressWatch(interfaceIndex, &m_refused);
  if (m_watch != nullptr) sink.CompareIpv6With(&m_watch->Addresses());
}

int SourceReading::Open() {
  const int error = m_wakeups.Open(m_stopDescriptor, m_source->Descriptor());
  if (error == 0) m_ipv6.FollowFor(*m_source, m_sink);
  return error;
}

void SourceReading::Run(const std::atomic<bool>& running, const KeepUp& keepUp) {
  while (running) {
    const WorkerWakeups::Woken woken = m_wakeups.Wait();
    if (woken.stop) break;
    if (woken.error != 0) {
      m_waitFailure.Report(woken.error);
      if (RestAfterFailure()) break;
      continue;
    }
    if (ReadArrived(woken.sourceEvents)) break;
    if (woken.checkDue && keepUp()) continue;  // a new source: the old one's events are done
    if ((woken.sourceEvents & kSourceFailed) && RestAfterFailure()) break;
  }
}

bool SourceReading::ReadArrived(uint32_t events) {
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

bool SourceReading::RestAfterFailure() const { return WaitForStop(m_stopDescriptor, kFailedReadPauseMs); }

int SourceReading::Replace(std::unique_ptr<DatagramSource> replacement) {
  if (const int error = m_wakeups.ReplaceSource(replacement->Descriptor()); error != 0) return error;
  // The new one receives already: what the old one still holds counts too,
  // then it goes.
  CountTheRest();
  m_source = std::move(replacement);
  m_ipv6.FollowFor(*m_source, m_sink);
  return 0;
}

void SourceReading::CountTheRest() {
  m_ipv6.Update();
  m_source->ReadRemaining(m_sink);
  m_sink.AddToPending();
}

}  // namespace flowtally::capture
