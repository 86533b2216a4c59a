#pragma once

#include <QObject>
#include <filesystem>

#include "meter/OneMeterPerFolder.h"
#include "platform/FolderGuard.h"

class QSocketNotifier;

namespace flowtally::platform {

// One meter per data folder (see FolderGuard): the meter that holds the
// folder's guard owns it, and brings itself forward when a second start on
// the same folder asks.
class DataFolderOwner : public QObject, public meter::DataFolderClaim {
  Q_OBJECT
 public:
  explicit DataFolderOwner(std::filesystem::path folder, QObject* parent = nullptr);

  // Takes the folder (which must exist) when no other meter holds it. False
  // when another one does: that one has been asked to come forward.
  bool Claim() override;
  // The owner, once its meter is up: from now on a second start's request
  // comes as comeForwardRequested (those made meanwhile wait until then).
  void TakeRequests();

 signals:
  // A second start on the same folder asked for the meter.
  void comeForwardRequested();

 private:
  FolderGuard m_guard;
  QSocketNotifier* m_requests = nullptr;
};

}  // namespace flowtally::platform
