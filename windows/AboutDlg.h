#pragma once

namespace flowtally::windows {

// The About box (IDD_ABOUT), modal, with no parent; its link opens the home
// page, or the help page beside the program while the build names none.
void RunAboutDialog();

}  // namespace flowtally::windows
