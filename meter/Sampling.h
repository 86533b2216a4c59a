#pragma once

#include "meter/MeterState.h"

namespace flowtally::meter {

// Ticks left until the next fold of the unsaved totals into the daily log.
extern int g_saveCountdown;
inline constexpr int kTicksPerSave = 10;

// Start-up: both histories, the pending and unsaved counters, the address and
// the text flag back to 0.
void ClearMeterState(MeterState& state);

// Half height and visible sample count from the meter control's size.
void SetMeterGeometry(MeterState& state, int controlWidth, int controlHeight);

// The resize recompute: geometry from the new control size, then both scales
// rescanned over the newest v - 1 samples.
void RecomputeGeometry(MeterState& state, int controlWidth, int controlHeight);

// The first history index inside the visible window, N - v, with v kept
// inside 1..N so that no derived index ever leaves the history.
int FirstVisibleIndex(const MeterState& state);

// One tick's sampling: takes both pending counters, shifts them into the
// histories, renews the scales and adds them to the unsaved totals.
void TakeSample(MeterState& state);

// At the end of the run: whatever the worker counted since the last tick goes
// straight into the unsaved totals, so that the last fold holds it.
void TakePendingIntoUnsaved(MeterState& state);

// Counts one tick down; true (and reloaded) when the fold is due.
bool CountDownToSave(int& countdown);

}  // namespace flowtally::meter
