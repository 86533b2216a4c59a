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
  DesktopRect corner{workArea.x + workArea.width - designedWidth, workArea.y + workArea.height - height,
                     designedWidth, height};
  // A work area that reaches beyond its screen (Wine's SM_CYFULLSCREEN can)
  // would leave part of the meter off it.
  const auto screen = std::find_if(screens.begin(), screens.end(), [&](const DesktopRect& s) {
    return workArea.x >= s.x && workArea.y >= s.y && workArea.x < s.x + s.width && workArea.y < s.y + s.height;
  });
  if (screen != screens.end()) {
    corner.x = std::max(screen->x, std::min(corner.x, screen->x + screen->width - designedWidth));
    corner.y = std::max(screen->y, std::min(corner.y, screen->y + screen->height - height));
  }
  return corner;
}

}  // namespace flowtally::meter
