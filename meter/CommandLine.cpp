#include "meter/CommandLine.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "meter/ReportCommand.h"
#include "store/AccountReport.h"
#include "util/BuildInfo.h"

namespace flowtally::meter {

using namespace flowtally::store;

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
#ifdef _WIN32
    "      --capture=raw|counters\n"
    "                 count with the raw socket (as an administrator) or the\n"
    "                 interface's own counters only (by default the first that works)\n"
#else
    "      --capture=kernel|ring|socket\n"
    "                 count with that backend only (by default the first that works)\n"
#endif
    "      --report days|months [--format text|csv|json]\n"
    "                 print the daily account (text by default) and exit\n"
    "\n"
    "An option's value follows it as the next argument or after '='.\n"
#ifdef _WIN32
    "See help.html beside flowtally.exe for the menu, the files and the exit status.\n";
#else
    "See flowtally(1) for the menu, the files, the capture helper and the exit status.\n";
#endif

constexpr int kStatusWrongOption = 2;

#ifndef _WIN32
// Qt's own options (QGuiApplication, QApplication and the X11 platform), in
// the forms Qt itself takes them off the command line: one dash or two, the
// value as the next argument. A session manager restarts the meter with
// -session. Only -style and -stylesheet take their value after '=' too: Qt
// would leave "-platform=name" unread, so it is refused here rather than
// silently ignored.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-style",              "-stylesheet"};
constexpr std::array<std::string_view, 2> kQtOptionsWithAttachedValue = {"-style", "-stylesheet"};
constexpr std::array<std::string_view, 5> kQtFlags = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
#endif

// What the whole command line asks for, once every argument is read.
struct Request {
  bool help = false;
  bool version = false;
  bool verbose = false;
  std::optional<capture::CaptureBackend> capture;
  std::optional<ReportView> report;
  std::optional<ReportFormat> format;
};

// What became of an option's value.
enum class Taken { Yes, Twice, NotAChoice };

// Each option with a value is given once at most.
template <typename T>
Taken Set(std::optional<T>& slot, std::optional<T> parsed) {
  if (slot) return Taken::Twice;
  if (!parsed) return Taken::NotAChoice;
  slot = parsed;
  return Taken::Yes;
}

// The meter's options that take a value, as "--name value" or "--name=value".
struct ValueOption {
  std::string_view name;
  std::string_view choices;
  Taken (*set)(Request& request, std::string_view value);
};

constexpr ValueOption kValueOptions[] = {
#ifdef _WIN32
    {"--capture", "'raw' or 'counters'",
#else
    {"--capture", "'kernel', 'ring' or 'socket'",
#endif
     [](Request& request, std::string_view value) { return Set(request.capture, capture::BackendNamed(value)); }},
    {"--report", "'days' or 'months'",
     [](Request& request, std::string_view value) { return Set(request.report, ParseReportView(value)); }},
    {"--format", "'text', 'csv' or 'json'",
     [](Request& request, std::string_view value) { return Set(request.format, ParseReportFormat(value)); }},
};

// The text of what is wrong with `option`'s value; empty when it was taken.
std::string ValueProblem(const ValueOption& option, Taken taken, std::string_view value) {
  const std::string name(option.name);
  switch (taken) {
    case Taken::Twice:
      return "option '" + name + "' is given twice";
    case Taken::NotAChoice:
      return name + " takes " + std::string(option.choices) + ", not '" + std::string(value) + "'";
    case Taken::Yes:
      break;
  }
  return {};
}

// Reads argv[i], and the value that follows it, into `request`, moving i
// past what it took. Returns the text of what is wrong, empty when nothing is.
std::string ReadArgument(int argc, const char* const* argv, int& i, Request& request) {
  const std::string_view argument = argv[i];
  if (argument == "-h" || argument == "--help") {
    request.help = true;
    return {};
  }
  if (argument == "-V" || argument == "--version") {
    request.version = true;
    return {};
  }
  if (argument == "--verbose") {
    request.verbose = true;
    return {};
  }
  for (const ValueOption& option : kValueOptions) {
    std::string_view value;
    if (argument == option.name) {
      if (++i == argc) return std::string(option.name) + " needs " + std::string(option.choices);
      value = argv[i];
    } else if (argument.starts_with(option.name) && argument.substr(option.name.size()).starts_with('=')) {
      value = argument.substr(option.name.size() + 1);
    } else {
      continue;
    }
    return ValueProblem(option, option.set(request, value), value);
  }

#ifndef _WIN32
  // Qt reads "--name" as "-name".
  const std::string_view qtArgument = argument.starts_with("--") ? argument.substr(1) : argument;
  const std::size_t equals = qtArgument.find('=');
  const std::string_view qtName = qtArgument.substr(0, equals);
  if (equals == std::string_view::npos && Contains(kQtFlags, qtName)) return {};
  if (Contains(kQtOptionsWithValue, qtName)) {
    if (equals != std::string_view::npos) {
      if (Contains(kQtOptionsWithAttachedValue, qtName)) return {};
      return "unrecognized option '" + std::string(argument) + "': Qt takes the value of '" + std::string(qtName) +
             "' as the next argument";
    }
    if (++i == argc) return "option '" + std::string(argument) + "' requires an argument";
    return {};
  }
#endif
  if (argument.starts_with("-")) return "unrecognized option '" + std::string(argument) + "'";
  return "unexpected argument '" + std::string(argument) + "'";
}

}  // namespace

int WrongOption(std::ostream& err, std::string_view what) {
  err << "flowtally: " << what << "\nTry 'flowtally --help' for more information.\n";
  return kStatusWrongOption;
}

CommandLineOutcome HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Request request;
  for (int i = 1; i < argc; ++i) {
    if (const std::string wrong = ReadArgument(argc, argv, i, request); !wrong.empty()) {
      return {WrongOption(err, wrong)};
    }
  }
  if (request.format && !request.report) return {WrongOption(err, "--format goes with --report")};
  if (request.help) {
    out << kUsage;
    return {0};
  }
  if (request.version) {
    out << util::kVersionText << '\n';
    return {0};
  }
  if (request.report) return {RunReportCommand(*request.report, request.format.value_or(ReportFormat::Text), out, err)};
  return {std::nullopt, request.verbose, request.capture};
}

}  // namespace flowtally::meter
