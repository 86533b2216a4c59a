#pragma once

#include <cstdint>

#include "util/UniqueFd.h"

namespace flowtally::capture {

// What the capture worker sleeps on: its source, the stop signal and a
// once-a-second check. All three are registered with the kernel once
// (epoll, timerfd), so a wake-up costs one call and no clock reading: at
// low rates the wake-ups, not the datagrams, are most of the worker's time.
class WorkerWakeups {
 public:
  struct Woken {
    int error = 0;  // errno of a failed wait; nothing else is set then
    uint32_t sourceEvents = 0;  // EPOLLIN, EPOLLERR, EPOLLHUP of the source
    bool stop = false;
    bool checkDue = false;  // a second has passed since the last check
  };

  // Watches `stopDescriptor` and `sourceDescriptor`; 0 or errno.
  int Open(int stopDescriptor, int sourceDescriptor);
  // Watches `sourceDescriptor` in place of the source watched so far; 0 or
  // errno, and then the old one is still watched.
  int ReplaceSource(int sourceDescriptor);
  // Blocks until at least one of them has something, EINTR retried.
  Woken Wait();

 private:
  util::UniqueFd m_epoll;
  util::UniqueFd m_checkTimer;
  int m_source = -1;
};

}  // namespace flowtally::capture
