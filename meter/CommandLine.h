#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "capture/rules/CaptureOptions.h"

namespace flowtally::meter {

// What the command line asks for: the exit status when the program ends
// there (help, version, a report, a wrong option), or nothing when the meter
// should start; `verbose` when it should say the capture's state each second;
// `capture` the one backend it should count with (none: the first that works).
struct CommandLineOutcome {
  std::optional<int> exitStatus;
  bool verbose = false;
  std::optional<capture::CaptureBackend> capture = std::nullopt;
};

// The program's command line, read before any Qt object exists so that
// --help, --version and --report work without a display. Every argument is
// checked first: a wrong one (an unknown option, a stray word, a missing or
// wrong value, an option with a value given twice) is named with status 2,
// whatever else is given. Then --help, else --version, else --report runs;
// without them the meter starts. Qt's own options (-platform, -session, ...)
// are left for QApplication in the forms Qt takes. On Windows, whose program
// is no Qt one, they are not taken, and --capture names Windows' two ways.
CommandLineOutcome HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Says on `err` what is wrong with the command line and how to get help;
// returns the exit status of a wrong option, 2.
int WrongOption(std::ostream& err, std::string_view what);

}  // namespace flowtally::meter
