#pragma once

#include <windows.h>

#include "meter/MeterState.h"
#include "store/Units.h"

namespace flowtally::windows {

// Paints the meter's picture (PictureOfMeter) in `units` for a meter control
// of width x height onto `target` at (0, 0). The picture is drawn with GDI
// into an off-screen bitmap and reaches the target in one copy, so the
// control never shows a half-drawn meter. Paints nothing where there is no
// picture (m_drawEnabled 0, an empty size); false then, or when the bitmap
// cannot be made.
bool DrawMeter(const meter::MeterState& state, HDC target, int width, int height, store::Units units = {});

}  // namespace flowtally::windows
