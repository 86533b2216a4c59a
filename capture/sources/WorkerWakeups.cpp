#include "capture/sources/WorkerWakeups.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace flowtally::capture {

namespace {

enum Watched : uint64_t { kSource, kStop, kCheck };

int Add(int epoll, int descriptor, Watched which) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = which;
  return epoll_ctl(epoll, EPOLL_CTL_ADD, descriptor, &event) == 0 ? 0 : errno;
}

}  // namespace

int WorkerWakeups::Open(int stopDescriptor, int sourceDescriptor) {
  m_epoll = util::UniqueFd(epoll_create1(EPOLL_CLOEXEC));
  if (!m_epoll.Valid()) return errno;
  m_checkTimer = util::UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!m_checkTimer.Valid()) return errno;
  const itimerspec everySecond{{1, 0}, {1, 0}};
  if (timerfd_settime(m_checkTimer.Get(), 0, &everySecond, nullptr) != 0) return errno;
  for (const auto& [descriptor, which] :
       {std::pair{stopDescriptor, kStop}, {m_checkTimer.Get(), kCheck}, {sourceDescriptor, kSource}}) {
    if (const int error = Add(m_epoll.Get(), descriptor, which); error != 0) return error;
  }
  m_source = sourceDescriptor;
  return 0;
}

int WorkerWakeups::ReplaceSource(int sourceDescriptor) {
  if (const int error = Add(m_epoll.Get(), sourceDescriptor, kSource); error != 0) return error;
  epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, m_source, nullptr);
  m_source = sourceDescriptor;
  return 0;
}

WorkerWakeups::Woken WorkerWakeups::Wait() {
  epoll_event events[3];
  int ready;
  do {
    ready = epoll_wait(m_epoll.Get(), events, 3, -1);
  } while (ready < 0 && errno == EINTR);
  Woken woken;
  if (ready < 0) {
    woken.error = errno;
    return woken;
  }
  for (int i = 0; i < ready; ++i) {
    switch (events[i].data.u64) {
      case kSource:
        woken.sourceEvents = events[i].events;
        break;
      case kStop:
        woken.stop = true;
        break;
      case kCheck: {
        uint64_t expirations;
        // Taken so that it polls quiet again; how many passed does not matter.
        [[maybe_unused]] const ssize_t taken = read(m_checkTimer.Get(), &expirations, sizeof expirations);
        woken.checkDue = true;
        break;
      }
    }
  }
  return woken;
}

}  // namespace flowtally::capture
