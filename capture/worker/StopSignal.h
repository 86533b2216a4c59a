#pragma once

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// What tells the capture worker to stop, waited on beside its source: an
// eventfd on Linux, which polls readable once raised; an event on Windows,
// set once raised.
class StopSignal {
 public:
  StopSignal() = default;
  ~StopSignal() { Close(); }
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // A new signal, not raised, in place of any before; 0, or the errno (on
  // Windows the Windows error) when none can be made.
  int Make();
  // Every wait on it ends from now on, until it is closed.
  void Raise();
  void Close();

  // What the worker and its source wait on; valid from Make to Close.
  SourceWaitable Waitable() const { return m_waitable; }
  // Waits up to `timeoutMs` (-1: for ever) for the raise; true once raised.
  bool Raised(int timeoutMs) const;

 private:
  SourceWaitable m_waitable{};
  bool m_made = false;
};

}  // namespace flowtally::capture
