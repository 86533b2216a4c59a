#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "meter/OneMeterPerFolder.h"
#include "support/TempDir.h"

using namespace flowtally::meter;

namespace {

// A folder held or not by another process; notes what was asked.
class FakeClaim final : public DataFolderClaim {
 public:
  bool heldElsewhere = false;
  bool folderExistedAtClaim = false;
  std::filesystem::path folder;
  mutable int askedForward = 0;
  bool Claim() override {
    folderExistedAtClaim = std::filesystem::is_directory(folder);
    return !heldElsewhere;
  }
  bool AskOwnerToComeForward() const override {
    ++askedForward;
    return true;
  }
};

TEST(OneMeterPerFolderTest, AFreeFolderIsMadeAndClaimedAHeldOneBringsItsOwnerForwardAndEndsWithZero) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held elsewhere" : "free");
    TempDir home;
    FakeClaim claim;
    claim.heldElsewhere = held;
    claim.folder = home.path() / "a" / "Flowtally";
    const std::optional<int> status = ClaimOrBringOwnerForward(claim.folder, claim);
    EXPECT_TRUE(claim.folderExistedAtClaim);
    EXPECT_EQ(status, held ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(claim.askedForward, held ? 1 : 0);
  }
}

}  // namespace
