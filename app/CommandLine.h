#pragma once

#include <optional>
#include <ostream>

// The program's command line, read before any Qt object exists so that
// --help and --version work without a display. Qt's own options (-platform,
// -session, ...) are left for QApplication. Returns the exit status when the
// program ends here (help, version, a wrong option), or nothing when the
// meter should start.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);
