#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// Runs the event loop until `done` holds, for up to five seconds; true once it
// held. Use with EXPECT_TRUE so that a timeout fails the test.
inline bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(5000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Runs the event loop for `milliseconds`: time for something that must not
// come to show that it does not.
inline void ProcessEventsFor(int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  ProcessEventsUntil([&] { return deadline.hasExpired(); });
}
