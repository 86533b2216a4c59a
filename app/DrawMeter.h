#pragma once

#include <QFont>
#include <QSize>

#include "meter/MeterState.h"

class QPaintDevice;

namespace flowtally::meter {

// Draws the whole meter for a meter control of `controlSize` (W x H) onto
// `target` at (0, 0): the background, the centre line on row H / 2, the
// download bars above it and the upload bars below it (newest sample in column
// W - 1), and the four rate texts. The picture is made in an off-screen image
// and reaches the target in one copy, so the control never shows a half-drawn
// meter. Draws nothing at all while m_drawEnabled is 0, or for an empty size.
// Reads the state only. No QPainter may be active on `target` during the call.
void DrawMeter(const MeterState& state, QPaintDevice& target, QSize controlSize);

// The rate texts' font: "Arial" (a metric-compatible face through fontconfig)
// at the largest pixel size whose text cell (QFontMetrics::height) is at most
// 14 px; Liberation Sans gets 12 px and a 14 px cell. Measured at first use,
// which needs a QGuiApplication.
const QFont& RateFont();

}  // namespace flowtally::meter
