#pragma once

#include <QObject>
#include <filesystem>

#include "meter/OneMeterPerFolder.h"
#include "util/UniqueFd.h"

class QLocalServer;

namespace flowtally::platform {

// One meter per data folder: the process that holds the lock on the folder's
// "flowtally.lock" owns the folder, and listens on its "flowtally.socket" for
// a second start's request to bring the meter forward. The lock goes with
// the process, however it ends.
class DataFolderOwner : public QObject, public meter::DataFolderClaim {
  Q_OBJECT
 public:
  explicit DataFolderOwner(std::filesystem::path folder, QObject* parent = nullptr);

  // Takes the folder (which must exist) when no other process holds it;
  // false only when another one does. A folder that cannot hold the lock
  // (no such file can be made there) is run without it, said on stderr.
  bool Claim() override;
  // The owner, once its meter is up: from now on a second start's request
  // comes as comeForwardRequested.
  void TakeRequests();
  // From a start that could not claim the folder: asks its owner to bring the
  // meter forward, waiting a moment for an owner that is still starting.
  // True when the owner took the request.
  bool AskOwnerToComeForward() const override;

 signals:
  // A second start on the same folder asked for the meter.
  void comeForwardRequested();

 private:
  std::filesystem::path m_folder;
  util::UniqueFd m_lock;
  QLocalServer* m_server = nullptr;
};

}  // namespace flowtally::platform
