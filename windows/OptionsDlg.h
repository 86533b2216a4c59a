#pragma once

#include <windows.h>

#include <optional>

#include "meter/MeterSession.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"
#include "windows/DialogSlot.h"

namespace flowtally::windows {

// The Options dialog (IDD_OPTIONS), modal over `owner`: the watched
// interface from the adapters' IPv4 addresses ("<description>[<address>]",
// sorted as the user reads them, the watched one selected), "Run on
// startup" and "Transparent text", and below them the settings of
// flowtally.ini (OptionsSettings) with its refused values noted. OK takes
// the selected interface's address (without one, or with a value typed
// wrong, it says so and stays open), writes or removes the Run value and
// returns the choice, with the refused values left alone as kept. Cancel
// and the close box change nothing: none; so too when `slot` holds the
// dialog open already, which then comes forward.
std::optional<meter::OptionsChoice> RunOptionsDialog(HWND owner, const meter::OptionsChoice& current,
                                                     const platform::AdapterTable& adapters,
                                                     platform::AutostartStore& autostart, DialogSlot& slot);

}  // namespace flowtally::windows
