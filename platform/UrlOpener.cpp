#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>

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

class DesktopUrlOpener : public UrlOpener {
 public:
  int Open(const std::string& url) override {
    const QString target = QString::fromStdString(url);
    if (const QUrl parsed(target); parsed.isLocalFile() && !QFileInfo::exists(parsed.toLocalFile())) {
      return kNotFound;
    }
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(QStringLiteral("xdg-open"), {target});
    if (!opener->waitForStarted()) {
      delete opener;
      return kNoProgram;
    }
    if (!opener->waitForFinished(kHandOverMilliseconds)) {
      // Deleting the QProcess would kill the program it started: let it run.
      QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
      return 0;
    }
    const int result = OpenErrorOfExit(opener->exitStatus(), opener->exitCode());
    delete opener;
    return result;
  }
};

}  // namespace

std::unique_ptr<UrlOpener> MakeDesktopUrlOpener() { return std::make_unique<DesktopUrlOpener>(); }
