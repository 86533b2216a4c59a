#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace flowtally::platform {

namespace {

// Codes of the open-error table the link control reports.
constexpr int kNotFound = 2;
constexpr int kNoProgram = 31;
// A failure the table has no row for ("Unknown Error (1) occurred.").
constexpr int kOtherFailure = 1;

// xdg-open hands the address over and returns at once on most desktops; one
// still running after this long runs the program it started in the foreground.
constexpr int kHandOverMilliseconds = 3000;

// xdg-open's exit codes: 2 a file named does not exist, 3 no tool to open it
// with, 4 the opening failed (most often: nothing handles that kind of file).
int OpenErrorOfExit(QProcess::ExitStatus status, int exitCode) {
  if (status != QProcess::NormalExit) return kOtherFailure;
  switch (exitCode) {
    case 0: return 0;
    case 2: return kNotFound;
    case 3:
    case 4: return kNoProgram;
    default: return kOtherFailure;
  }
}

// One run of xdg-open: reports once, when it ended, failed to start or
// stayed past the hand-over time, and goes when the process has ended
// (deleting a QProcess would kill the program it started).
class OpenerRun : public QObject {
 public:
  OpenerRun(const QString& target, UrlOpener::Result done) : m_done(std::move(done)) {
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Queued: start() itself may say that no xdg-open can be run.
    connect(
        &m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
          if (error != QProcess::FailedToStart) return;
          Report(kNoProgram);
          deleteLater();
        },
        Qt::QueuedConnection);
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
      Report(OpenErrorOfExit(status, exitCode));
      deleteLater();
    });
    m_handOver.setSingleShot(true);
    connect(&m_handOver, &QTimer::timeout, this, [this] { Report(0); });
    m_handOver.start(kHandOverMilliseconds);
    m_process.start(QStringLiteral("xdg-open"), {target});
  }

 private:
  void Report(int openError) {
    m_handOver.stop();
    if (m_done) std::exchange(m_done, nullptr)(openError);
  }

  UrlOpener::Result m_done;
  QProcess m_process;
  QTimer m_handOver;
};

class DesktopUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url, Result done) override {
    const QString target = QString::fromStdString(url);
    if (const QUrl parsed(target); parsed.isLocalFile() && !QFileInfo::exists(parsed.toLocalFile())) {
      // Reported from the event loop like every other result.
      QTimer::singleShot(0, [done = std::move(done)] {
        if (done) done(kNotFound);
      });
      return;
    }
    new OpenerRun(target, std::move(done));
  }
};

}  // namespace

std::unique_ptr<UrlOpener> MakeDesktopUrlOpener() { return std::make_unique<DesktopUrlOpener>(); }

}  // namespace flowtally::platform
