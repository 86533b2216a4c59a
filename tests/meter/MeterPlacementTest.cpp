#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "meter/MeterPlacement.h"

using namespace flowtally::meter;
using flowtally::store::MeterPlace;

namespace {

// A primary screen of 1920 x 1080 with a panel of 40 px at its bottom, and a
// second screen of 1280 x 1024 to its left.
const DesktopRect kPrimary{0, 0, 1920, 1080};
const DesktopRect kWorkArea{0, 0, 1920, 1040};
const DesktopRect kLeftScreen{-1280, 0, 1280, 1024};
const DesktopRect kCorner{1920 - 251, 1040 - 96, 251, 96};

TEST(MeterPlacementTest, TheRememberedPlaceWhereItStillFitsElseTheCorner) {
  const struct {
    const char* name;
    std::optional<MeterPlace> remembered;
    std::vector<DesktopRect> screens;
    DesktopRect expected;
  } cases[] = {
      {"no place", std::nullopt, {kPrimary, kLeftScreen}, kCorner},
      {"on the primary screen, wider", MeterPlace{100, 200, 400}, {kPrimary}, {100, 200, 400, 96}},
      {"over the panel still on the screen", MeterPlace{0, 1080 - 96, 251}, {kPrimary}, {0, 984, 251, 96}},
      {"on the screen to the left", MeterPlace{-1000, 900, 300}, {kPrimary, kLeftScreen}, {-1000, 900, 300, 96}},
      {"that screen is gone", MeterPlace{-1000, 900, 300}, {kPrimary}, kCorner},
      {"one pixel beyond the right edge", MeterPlace{1920 - 250, 0, 251}, {kPrimary}, kCorner},
      {"flush with the bottom-right edge", MeterPlace{1920 - 251, 1080 - 96, 251}, {kPrimary},
       {1669, 984, 251, 96}},
      {"across two screens", MeterPlace{-100, 0, 251}, {kPrimary, kLeftScreen}, kCorner},
      {"lower than the left screen reaches", MeterPlace{-1000, 1000, 251}, {kPrimary, kLeftScreen}, kCorner},
      {"wider than a meter gets", MeterPlace{0, 0, kMaxMeterWidth + 1}, {kPrimary}, kCorner},
      {"as wide as a meter gets", MeterPlace{0, 0, kMaxMeterWidth}, {kPrimary}, {0, 0, kMaxMeterWidth, 96}},
      {"at the end of int", MeterPlace{2147483647, 2147483647, 251}, {kPrimary}, kCorner},
      {"no screens at all", MeterPlace{0, 0, 251}, {}, kCorner},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StartingPlace(row.remembered, 251, 96, row.screens, kWorkArea), row.expected);
  }
}

TEST(MeterPlacementTest, TheCornerOfAWorkAreaBeyondItsScreenStaysOnTheScreen) {
  const struct {
    const char* name;
    DesktopRect workArea;
    std::vector<DesktopRect> screens;
    DesktopRect expected;
  } cases[] = {
      {"lower than the screen", {0, 0, 1920, 1091}, {kPrimary, kLeftScreen}, {1669, 1080 - 96, 251, 96}},
      {"wider than the screen", {0, 0, 1930, 1040}, {kPrimary}, {1669, 1040 - 96, 251, 96}},
      {"on the screen to the left", {-1280, 0, 1300, 1100}, {kPrimary, kLeftScreen}, {-251, 1024 - 96, 251, 96}},
      {"on no screen known", {0, 0, 1920, 1091}, {}, {1669, 1091 - 96, 251, 96}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StartingPlace(std::nullopt, 251, 96, row.screens, row.workArea), row.expected);
  }
}

}  // namespace
