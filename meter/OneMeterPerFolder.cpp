#include "meter/OneMeterPerFolder.h"

#include "store/DataFolder.h"

namespace flowtally::meter {

std::optional<int> ClaimOrBringOwnerForward(const std::filesystem::path& dataFolder, DataFolderClaim& claim) {
  store::CreateDataFolder(dataFolder);
  if (claim.Claim()) return std::nullopt;
  return 0;
}

}  // namespace flowtally::meter
