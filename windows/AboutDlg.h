#pragma once

#include "windows/DialogSlot.h"

namespace flowtally::windows {

// The About box (IDD_ABOUT), modal, with no parent; its link opens the home
// page, or the help page beside the program while the build names none.
// While `slot` holds it open already, the open one comes forward.
void RunAboutDialog(DialogSlot& slot);

}  // namespace flowtally::windows
