#pragma once

#include <filesystem>
#include <optional>

namespace flowtally::meter {

// The hold of one process on a data folder, as each system provides it (a
// lock file and a socket, a named mutex).
class DataFolderClaim {
 public:
  // Takes the folder (which exists) for this process; false only when
  // another process holds it.
  virtual bool Claim() = 0;
  // Asks the process that holds the folder to bring its meter forward; true
  // when it took the request.
  virtual bool AskOwnerToComeForward() const = 0;

 protected:
  ~DataFolderClaim() = default;
};

// One meter counts into a data folder, since a second would write over the
// first one's folds: the folder is made where missing and claimed; when
// another meter holds it, that one is asked forward and this start ends at
// once with the status returned (0). None: this process owns the folder.
std::optional<int> ClaimOrBringOwnerForward(const std::filesystem::path& dataFolder, DataFolderClaim& claim);

}  // namespace flowtally::meter
