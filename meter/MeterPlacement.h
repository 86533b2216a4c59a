#pragma once

#include <optional>
#include <vector>

#include "store/MeterPlace.h"

namespace flowtally::meter {

// The meter window is never wider than this.
inline constexpr int kMaxMeterWidth = 1000;

// A rectangle on the desktop in screen pixels.
struct DesktopRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const DesktopRect&) const = default;
};

// Where the meter window of `designedWidth` x `height` starts:
// at the remembered place with the remembered width, where that window lies
// whole on one of `screens` and is at most kMaxMeterWidth wide; else, or
// without a place, at the designed size in the bottom-right corner of
// `workArea` (the primary screen's, panels excluded), kept whole on the
// screen of `screens` that holds the work area's top-left corner.
DesktopRect StartingPlace(const std::optional<store::MeterPlace>& remembered, int designedWidth, int height,
                          const std::vector<DesktopRect>& screens, const DesktopRect& workArea);

}  // namespace flowtally::meter
