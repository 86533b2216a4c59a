#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "support/WaitUntil.h"

// WaitUntil with the event loop running between the tries.
inline bool ProcessEventsUntil(const std::function<bool()>& done) {
  return WaitUntil(done, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  });
}

// Runs the event loop for `milliseconds`: time for something that must not
// come to show that it does not.
inline void ProcessEventsFor(int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  ProcessEventsUntil([&] { return deadline.hasExpired(); });
}
