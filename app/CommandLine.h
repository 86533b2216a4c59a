#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "capture/CaptureOptions.h"

namespace flowtally {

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
// --help and --version work without a display. Qt's own options (-platform,
// -session, ...) are left for QApplication.
CommandLineOutcome HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Says on `err` what is wrong with the command line and how to get help;
// returns the exit status of a wrong option, 2.
int WrongOption(std::ostream& err, std::string_view what);

}  // namespace flowtally
