#pragma once

#include <windows.h>

namespace flowtally::windows {

// Gives `window` the layered style at `alpha` of 255 opacity over all of it.
void MakeLayered(HWND window, int alpha);

// Moves `window`, keeping its size, so that its bottom-right corner lands on
// the point (SM_CXFULLSCREEN, SM_CYFULLSCREEN): above a taskbar at the
// bottom, at the right edge of the primary screen.
void PlaceAtScreenCorner(HWND window);

// The width limit of the meter window: a wider one is set back to exactly
// meter::kMaxMeterWidth pixels, its left, top and height kept. True when it
// moved it.
bool KeepWithinWidthLimit(HWND window);

}  // namespace flowtally::windows
