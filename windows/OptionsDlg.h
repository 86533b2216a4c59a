#pragma once

#include <windows.h>

#include <optional>

#include "meter/MeterSession.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"

namespace flowtally::windows {

// The Options dialog (IDD_OPTIONS), modal over `owner`: the watched
// interface from the adapters' IPv4 addresses ("<description>[<address>]",
// sorted as the user reads them, the watched one selected), "Run on
// startup" and "Transparent text". OK takes the selected interface's
// address (without one it says so and stays open), writes or removes the Run
// value and returns the choice; the settings of flowtally.ini come back as
// `current` holds them. Cancel and the close box change nothing: none.
std::optional<meter::OptionsChoice> RunOptionsDialog(HWND owner, const meter::OptionsChoice& current,
                                                     const platform::AdapterTable& adapters,
                                                     platform::AutostartStore& autostart);

}  // namespace flowtally::windows
