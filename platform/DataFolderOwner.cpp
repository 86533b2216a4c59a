#include "platform/DataFolderOwner.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "platform/Logging.h"

namespace flowtally::platform {


namespace {

constexpr const char* kLockFileName = "flowtally.lock";
constexpr const char* kSocketFileName = "flowtally.socket";

// How long a second start waits for an owner that holds the lock but does
// not listen yet.
constexpr int kOwnerStartingMs = 3000;
constexpr int kConnectAttemptMs = 100;

}  // namespace

DataFolderOwner::DataFolderOwner(std::filesystem::path folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {}

bool DataFolderOwner::Claim() {
  const std::filesystem::path lockFile = m_folder / kLockFileName;
  util::UniqueFd lock(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // A folder that cannot hold the lock is no sign of another meter: this one
  // counts all the same, only without the guard against a second copy.
  if (!lock.Valid()) {
    qCWarning(lcPlatform).noquote() << "cannot open" << lockFile.c_str()
                                    << "to own the data folder, running without it:" << ErrorText(errno);
    return true;
  }
  if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    // Held: another meter owns the folder.
    if (errno == EWOULDBLOCK) return false;
    qCWarning(lcPlatform).noquote() << "cannot lock" << lockFile.c_str() << ", running without it:"
                                    << ErrorText(errno);
    return true;
  }
  m_lock = std::move(lock);
  return true;
}

void DataFolderOwner::TakeRequests() {
  const QString path = QString::fromStdString((m_folder / kSocketFileName).string());
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the lock's holder gets here: a socket file left is a crashed owner's.
  QLocalServer::removeServer(path);
  // Without the socket (a path too long for one) the folder stays owned; a
  // second start then ends without bringing the meter forward.
  if (!m_server->listen(path)) {
    qCWarning(lcPlatform).noquote() << "cannot take requests to come forward at" << path << ":"
                                    << m_server->errorString();
    return;
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
      peer->disconnectFromServer();
      peer->deleteLater();
      emit comeForwardRequested();
    }
  });
}

bool DataFolderOwner::AskOwnerToComeForward() const {
  const QString path = QString::fromStdString((m_folder / kSocketFileName).string());
  const QDeadlineTimer deadline(kOwnerStartingMs);
  do {
    QLocalSocket owner;
    owner.connectToServer(path);
    if (owner.waitForConnected(kConnectAttemptMs)) {
      owner.disconnectFromServer();
      return true;
    }
    QThread::msleep(kConnectAttemptMs);
  } while (!deadline.hasExpired());
  qCWarning(lcPlatform).noquote() << "the meter that owns" << m_folder.c_str() << "does not answer at" << path;
  return false;
}

}  // namespace flowtally::platform
