#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/ReportCommand.h"
#include "util/BuildInfo.h"

namespace flowtally {

namespace {

constexpr std::string_view kUsage =
    "Usage: flowtally [OPTION]\n"
    "Shows the live download and upload rates of one network interface in a small\n"
    "window at the bottom-right corner of the screen and keeps a daily account of\n"
    "the bytes. Without an option it starts the meter.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "      --verbose  say on standard error once a second what the meter counts\n"
    "      --capture=kernel|ring|socket\n"
    "                 count with that backend only (by default the first that works)\n"
    "      --report days|months [--format text|csv|json]\n"
    "                 print the daily account (text by default) and exit\n"
    "\n"
    "See flowtally(1) for the menu, the files, the capture helper and the exit status.\n";

constexpr int kStatusWrongOption = 2;

// Qt's own options (QGuiApplication and QApplication) that QApplication takes
// off the command line itself; a session manager restarts the meter with
// -session. The first group is followed by a value.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform",      "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",      "-qwindowtitle",  "-session",
    "-display",       "-style",              "-stylesheet"};
constexpr std::array<std::string_view, 5> kQtFlags = {"-reverse", "-widgetcount", "-nograb",
                                                      "-dograb", "-sync"};

constexpr std::string_view kCaptureOption = "--capture";

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Qt takes "--name" as "-name", and "-name=value" for the options with a value.
std::string_view QtOptionName(std::string_view argument) {
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument.substr(0, argument.find('='));
}

}  // namespace

int WrongOption(std::ostream& err, std::string_view what) {
  err << "flowtally: " << what << "\nTry 'flowtally --help' for more information.\n";
  return kStatusWrongOption;
}

CommandLineOutcome HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLineOutcome outcome;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      out << kUsage;
      return {0};
    }
    if (argument == "-V" || argument == "--version") {
      out << util::kVersionText << '\n';
      return {0};
    }
    if (argument == "--verbose") {
      outcome.verbose = true;
      continue;
    }
    if (argument == kCaptureOption || argument.starts_with(std::string(kCaptureOption) + "=")) {
      std::string_view name;
      if (argument != kCaptureOption) {
        name = argument.substr(kCaptureOption.size() + 1);
      } else if (++i < argc) {
        name = argv[i];
      } else {
        return {WrongOption(err, "option '--capture' requires an argument")};
      }
      outcome.capture = capture::BackendNamed(name);
      if (!outcome.capture) {
        return {WrongOption(err, "--capture takes 'kernel', 'ring' or 'socket', not '" + std::string(name) + "'")};
      }
      continue;
    }
    if (argument == "--report") {
      return {RunReportCommand(std::vector<std::string_view>(argv + i + 1, argv + argc), out, err)};
    }
    const std::string_view qtName = QtOptionName(argument);
    if (Contains(kQtFlags, qtName)) continue;
    if (Contains(kQtOptionsWithValue, qtName)) {
      const bool valueFollows = argument.find('=') == std::string_view::npos;
      if (valueFollows && ++i == argc) {
        return {WrongOption(err, "option '" + std::string(argument) + "' requires an argument")};
      }
      continue;
    }
    if (argument.starts_with("-")) {
      return {WrongOption(err, "unrecognized option '" + std::string(argument) + "'")};
    }
    return {WrongOption(err, "unexpected argument '" + std::string(argument) + "'")};
  }
  return outcome;
}

}  // namespace flowtally
