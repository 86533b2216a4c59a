#pragma once

#include <windows.h>

#include "store/DayTraffic.h"
#include "store/UserSettings.h"
#include "windows/DialogSlot.h"

namespace flowtally::windows {

// The Statistics dialog (IDD_STATS), modal over `owner`: the daily account
// `dayTable` as a list of days or of months with their "Total" under them,
// read when it opens and when "Days" or "Months" is clicked, never changed.
// With a billing day other than 1 in `settings` the months are its billing
// periods; the byte counts are in its units. "Chart" shows the same rows as
// bars in the list's place; "Export..." saves them as CSV where the user
// chooses in the common save dialog. While `slot` holds it open already,
// the open one comes forward.
void RunStatsDialog(HWND owner, const store::DayTable& dayTable, const store::UserSettings& settings,
                    DialogSlot& slot);

}  // namespace flowtally::windows
