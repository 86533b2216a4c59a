#pragma once

#include <filesystem>
#include <optional>

namespace flowtally::meter {

// The hold of one meter on a data folder, as each system provides it (a
// guard of the folder's name and a lock, a named mutex).
class DataFolderClaim {
 public:
  // Takes the folder (which exists) for this meter: true. False when another
  // meter holds it, which has then been asked to come forward.
  virtual bool Claim() = 0;

 protected:
  ~DataFolderClaim() = default;
};

// One meter counts into a data folder, since a second would write over the
// first one's folds: the folder is made where missing and claimed; when
// another meter holds it (and has been asked forward), this start ends at
// once with the status returned (0). None: this meter owns the folder.
std::optional<int> ClaimOrBringOwnerForward(const std::filesystem::path& dataFolder, DataFolderClaim& claim);

}  // namespace flowtally::meter
