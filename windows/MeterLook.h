#pragma once

#include <windows.h>

#include <optional>

#include "store/MeterPlace.h"

namespace flowtally::windows {

// Gives `window` the layered style at `alpha` of 255 opacity over all of it.
void MakeLayered(HWND window, int alpha);

// Shows `window`, layered at `alpha`, where the meter starts
// (meter::StartingPlace): the `remembered` place and width while the window
// lies whole on a monitor there; else, keeping its size, its bottom-right
// corner on the point (SM_CXFULLSCREEN, SM_CYFULLSCREEN): above a taskbar at
// the bottom, at the right edge of the primary screen. It is seen only there.
void ShowAtStart(HWND window, const std::optional<store::MeterPlace>& remembered, int alpha);

// The window's place as flowtally.ini keeps it: its outer top-left corner
// and width.
store::MeterPlace PlaceOf(HWND window);

// Brings `window` in front of the others and activates it.
void ComeForward(HWND window);

// The width limit of the meter window: a wider one is set back to exactly
// meter::kMaxMeterWidth pixels, its left, top and height kept. True when it
// moved it.
bool KeepWithinWidthLimit(HWND window);

}  // namespace flowtally::windows
