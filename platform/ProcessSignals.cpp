#include "platform/ProcessSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace flowtally::platform {

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr std::array kHandledSignals = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

extern "C" void WriteSignalToPipe(int number) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe drops the byte; the signals already waiting there stand for it.
  [[maybe_unused]] ssize_t ignored = write(g_signalPipe[1], &byte, 1);
  errno = savedErrno;
}

extern "C" void IgnoreBrokenPipe(int) {}

// A write to a peer that has gone (an X server killed before Qt has read the
// end of its connection) fails with EPIPE instead of ending the meter before
// its last save: Qt then ends as for any display that went away. A handler,
// not SIG_IGN, so that the programs the meter starts get the default again.
void SurviveBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = IgnoreBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

ProcessSignals::ProcessSignals(QObject* parent) : QObject(parent) {
  SurviveBrokenPipes();
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "signal pipe");
  }
  m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &ProcessSignals::Dispatch);
  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kHandledSignals) sigaction(number, &action, nullptr);
}

ProcessSignals::~ProcessSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int number : kHandledSignals) sigaction(number, &action, nullptr);
  close(g_signalPipe[0]);
  close(g_signalPipe[1]);
  g_signalPipe[0] = g_signalPipe[1] = -1;
}

void ProcessSignals::Dispatch() {
  unsigned char byte = 0;
  while (read(g_signalPipe[0], &byte, 1) == 1) {
    if (byte == SIGUSR1) {
      emit menuRequested();
    } else {
      emit endRequested();
    }
  }
}

}  // namespace flowtally::platform
