#pragma once

#include <windows.h>

#include "store/AccountRow.h"
#include "store/Units.h"

namespace flowtally::windows {

// The window class of the Statistics dialog's chart control (IDC_STATS_CHART).
inline constexpr const wchar_t* kStatsChartClass = L"FlowtallyChart";

// Registers the chart's window class, once, before a template that holds
// the control is made into a dialog.
void RegisterStatsChart();

// The chart shows `rows`, the value axis in units with steps of `base`, and
// scrolls to the newest row. The control is the statistics' rows as bars,
// download up and upload down on one scale, with faint lines at the value
// axis' marks and the rows' labels in the date strip (store::ChartLayout),
// the value axis at its left outside the scrolling, a scroll bar under the
// bars once the rows need more room than the width (kept at the newest row
// until the user scrolls away), and a line at the bottom that tells the
// values of the row under the pointer. Its colours follow the system's: the
// window's background, lines and labels in the window's text colour, the
// slot under the pointer tinted with the highlight colour.
void SetStatsChartRows(HWND chart, store::SharedRows rows, store::UnitBase base);

}  // namespace flowtally::windows
