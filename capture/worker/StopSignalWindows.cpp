#include <windows.h>

#include <utility>

#include "capture/worker/StopSignal.h"

namespace flowtally::capture {

int StopSignal::Make() {
  Close();
  // Manual reset: once raised it stays set for every wait after.
  m_waitable = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_waitable == nullptr) return static_cast<int>(::GetLastError());
  m_made = true;
  return 0;
}

void StopSignal::Raise() { ::SetEvent(m_waitable); }

void StopSignal::Close() {
  if (!std::exchange(m_made, false)) return;
  ::CloseHandle(m_waitable);
}

bool StopSignal::Raised(int timeoutMs) const {
  return ::WaitForSingleObject(m_waitable, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs)) ==
         WAIT_OBJECT_0;
}

}  // namespace flowtally::capture
