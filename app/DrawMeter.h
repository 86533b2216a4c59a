#pragma once

#include <QFont>
#include <QSize>

#include "meter/MeterPicture.h"

class QPaintDevice;

namespace flowtally {

// Paints the meter's picture (PictureOfMeter) in `units` for a meter control of
// `controlSize` onto `target` at (0, 0). The picture is made in an
// off-screen image and reaches the target in one copy, so the control never
// shows a half-drawn meter. Paints nothing at all where there is no picture
// (m_drawEnabled 0, an empty size). No QPainter may be active on `target`
// during the call.
void DrawMeter(const meter::MeterState& state, QPaintDevice& target, QSize controlSize, store::Units units = {});

// The rate texts' font: "Arial" (a metric-compatible face through fontconfig)
// at the largest pixel size whose text cell (QFontMetrics::height) is at most
// 14 px; Liberation Sans gets 12 px and a 14 px cell. Measured at first use,
// which needs a QGuiApplication.
const QFont& RateFont();

}  // namespace flowtally
