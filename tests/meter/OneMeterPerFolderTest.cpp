#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "meter/OneMeterPerFolder.h"
#include "support/TempDir.h"

using namespace flowtally::meter;

namespace {

// A folder held or not by another meter; notes whether it existed when claimed.
class FakeClaim final : public DataFolderClaim {
 public:
  bool heldElsewhere = false;
  bool folderExistedAtClaim = false;
  std::filesystem::path folder;
  bool Claim() override {
    folderExistedAtClaim = std::filesystem::is_directory(folder);
    return !heldElsewhere;
  }
};

TEST(OneMeterPerFolderTest, AFreeFolderIsMadeAndClaimedAHeldOneEndsTheStartWithZero) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held elsewhere" : "free");
    TempDir home;
    FakeClaim claim;
    claim.heldElsewhere = held;
    claim.folder = home.path() / "a" / "Flowtally";
    const std::optional<int> status = ClaimOrBringOwnerForward(claim.folder, claim);
    EXPECT_TRUE(claim.folderExistedAtClaim);
    EXPECT_EQ(status, held ? std::optional<int>(0) : std::nullopt);
  }
}

}  // namespace
