#include "meter/MeterPlacement.h"

#include <algorithm>

namespace flowtally::meter {

namespace {

bool Holds(const DesktopRect& outer, const DesktopRect& inner) {
  // In 64 bits: a place edited by hand may lie near the ends of int.
  const auto right = [](const DesktopRect& r) { return static_cast<long long>(r.x) + r.width; };
  const auto bottom = [](const DesktopRect& r) { return static_cast<long long>(r.y) + r.height; };
  return inner.x >= outer.x && inner.y >= outer.y && right(inner) <= right(outer) && bottom(inner) <= bottom(outer);
}

}  // namespace

DesktopRect StartingPlace(const std::optional<store::MeterPlace>& remembered, int designedWidth, int height,
                          const std::vector<DesktopRect>& screens, const DesktopRect& workArea) {
  if (remembered && remembered->width <= kMaxMeterWidth) {
    const DesktopRect window{remembered->x, remembered->y, remembered->width, height};
    if (std::any_of(screens.begin(), screens.end(), [&](const DesktopRect& screen) { return Holds(screen, window); })) {
      return window;
    }
  }
  return {workArea.x + workArea.width - designedWidth, workArea.y + workArea.height - height, designedWidth, height};
}

}  // namespace flowtally::meter
