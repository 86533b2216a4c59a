#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "capture/sources/SourceReading.h"
#include "capture/worker/StopSignal.h"

namespace flowtally::capture {

int StopSignal::Make() {
  Close();
  m_waitable = eventfd(0, EFD_CLOEXEC);
  if (m_waitable < 0) return errno;
  m_made = true;
  return 0;
}

void StopSignal::Raise() {
  const uint64_t wake = 1;
  // An eventfd write of 1 cannot fail short of overflowing its counter.
  [[maybe_unused]] const ssize_t written = write(m_waitable, &wake, sizeof wake);
}

void StopSignal::Close() {
  if (!std::exchange(m_made, false)) return;
  close(m_waitable);
}

bool StopSignal::Raised(int timeoutMs) const { return WaitForStop(m_waitable, timeoutMs); }

}  // namespace flowtally::capture
