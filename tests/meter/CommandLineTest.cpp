#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meter/CommandLine.h"
#include "support/TempDir.h"

using namespace flowtally::meter;

namespace fs = std::filesystem;

namespace {

// The command line as a user gives it, with the data folder in a folder of the test's own.
struct CommandLineTest : ::testing::Test {
  TempDir dir;
  ScopedEnv appData{"APPDATA", dir.path().string().c_str()};
  std::string out;
  std::string err;

  CommandLineOutcome Run(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "flowtally");
    std::ostringstream outStream;
    std::ostringstream errStream;
    const CommandLineOutcome outcome =
        HandleCommandLine(static_cast<int>(arguments.size()), arguments.data(), outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return outcome;
  }
  void WriteLog(const std::string& bytes) {
    fs::create_directories(dir.path() / "Flowtally");
    WriteWholeFile(dir.path() / "Flowtally" / "stats.dat", bytes);
  }
};

TEST_F(CommandLineTest, EachReportViewAndFormatWithItsValueAfterASpaceOrAnEqualsSign) {
  WriteLog("2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
  const std::string csv = "date,downloaded,uploaded\n2024-03-04,734003000,15728600\n2024-03-05,987654,5242880\n";
  const std::string json =
      "[\n  {\"month\": \"2024-03\", \"label\": \"March 2024\", \"first\": \"2024-03-01\", \"last\": "
      "\"2024-03-31\", \"downloaded\": 734990654, \"uploaded\": 20971480}\n]\n";
  const struct {
    std::vector<const char*> arguments;
    std::string printed;
  } cases[] = {
      {{"--report", "days", "--format", "csv"}, csv},
      {{"--report=days", "--format=csv"}, csv},
      {{"--format", "csv", "--report", "days"}, csv},
      {{"--report", "months", "--format=json"}, json},
      {{"--report=months"},
       "Month       Downloaded     Uploaded\nMarch 2024  700.94 Mbytes  20.00 Mbytes\n"
       "Total       700.94 Mbytes  20.00 Mbytes\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.arguments[0]);
    EXPECT_EQ(Run(row.arguments).exitStatus, 0);
    EXPECT_EQ(out, row.printed);
    EXPECT_EQ(err, "");
  }
}

// The meter's flowtally.ini: its billing day makes the months periods, its
// kilo the text's units.
TEST_F(CommandLineTest, AReportFollowsTheSettingsOfTheDataFolder) {
  WriteLog("2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
  WriteWholeFile(dir.path() / "Flowtally" / "flowtally.ini", "[General]\nmonthStartDay=5\nunitBase=1000\n");
  EXPECT_EQ(Run({"--report", "months"}).exitStatus, 0);
  EXPECT_EQ(out,
            "Month                     Downloaded  Uploaded\n"
            "2024-02-05 to 2024-03-04  734.00 MB   15.73 MB\n"
            "2024-03-05 to 2024-04-04  987.65 kB   5.24 MB\n"
            "Total                     734.99 MB   20.97 MB\n");
  EXPECT_EQ(err, "");
}

TEST_F(CommandLineTest, AReportWithoutALogIsStatusOneAndCreatesNoFolder) {
  EXPECT_EQ(Run({"--report", "days"}).exitStatus, 1);
  EXPECT_EQ(out, "");
  const fs::path log = dir.path() / "Flowtally" / "stats.dat";
  EXPECT_EQ(err, "No daily traffic log: " + log.string() + " does not exist.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "Flowtally"));
}

#ifdef _WIN32
TEST_F(CommandLineTest, TheMeterStartsWithWindowsWaysOfCounting) {
  const CommandLineOutcome outcome = Run({"--capture", "counters", "--verbose"});
  EXPECT_FALSE(outcome.exitStatus);
  EXPECT_TRUE(outcome.verbose);
  EXPECT_EQ(outcome.capture, flowtally::capture::CaptureBackend::InterfaceCounters);
  EXPECT_EQ(Run({"--capture=raw"}).capture, flowtally::capture::CaptureBackend::RawSocket);
  EXPECT_FALSE(Run({}).capture);
  EXPECT_EQ(out + err, "");
}
#else
TEST_F(CommandLineTest, TheMeterStartsWithItsOptionsAndQtsOwnInTheFormsQtTakes) {
  const CommandLineOutcome outcome =
      Run({"-platform", "offscreen", "--capture", "ring", "--verbose", "-style=fusion", "--stylesheet", "a.qss",
           "-session", "1_2", "-reverse"});
  EXPECT_FALSE(outcome.exitStatus);
  EXPECT_TRUE(outcome.verbose);
  EXPECT_EQ(outcome.capture, flowtally::capture::CaptureBackend::Ring);
  EXPECT_EQ(Run({"--capture=kernel"}).capture, flowtally::capture::CaptureBackend::Kernel);
  EXPECT_EQ(out + err, "");
}
#endif

struct WrongCase {
  std::vector<const char*> arguments;
  std::string message;
};

// Whatever else the line asks for, help and version included.
TEST_F(CommandLineTest, AWrongArgumentIsNamedWithStatusTwo) {
  WriteLog("");
  const WrongCase cases[] = {
      {{"--version", "extra"}, "unexpected argument 'extra'"},
      {{"--help", "--bogus"}, "unrecognized option '--bogus'"},
      {{"-V", "--verbose=1"}, "unrecognized option '--verbose=1'"},
      {{"--report", "days", "--format", "csv", "--format=json"}, "option '--format' is given twice"},
      {{"--report=days", "--report", "months"}, "option '--report' is given twice"},
      {{"--report"}, "--report needs 'days' or 'months'"},
      {{"--report=weeks"}, "--report takes 'days' or 'months', not 'weeks'"},
      {{"--report", "days", "--format"}, "--format needs 'text', 'csv' or 'json'"},
      {{"--report", "days", "--format", "xml"}, "--format takes 'text', 'csv' or 'json', not 'xml'"},
      {{"--report", "days", "extra"}, "unexpected argument 'extra'"},
      {{"--format", "csv"}, "--format goes with --report"},
#ifdef _WIN32
      // The Windows program is no Qt one and has ways of counting of its own.
      {{"-platform", "offscreen"}, "unrecognized option '-platform'"},
      {{"--capture=ring"}, "--capture takes 'raw' or 'counters', not 'ring'"},
      {{"--capture"}, "--capture needs 'raw' or 'counters'"},
      {{"--capture=raw", "--capture", "counters"}, "option '--capture' is given twice"},
#else
      {{"-platform=bogus"}, "unrecognized option '-platform=bogus': Qt takes the value of '-platform' as the next argument"},
      {{"--session=1_2", "-V"}, "unrecognized option '--session=1_2': Qt takes the value of '-session' as the next argument"},
      {{"-reverse=1"}, "unrecognized option '-reverse=1'"},
      {{"-platform"}, "option '-platform' requires an argument"},
      {{"--capture=ring", "--capture", "kernel"}, "option '--capture' is given twice"},
      {{"--capture=ring", "--capture=ring"}, "option '--capture' is given twice"},
      {{"--capture"}, "--capture needs 'kernel', 'ring' or 'socket'"},
      {{"--capture="}, "--capture takes 'kernel', 'ring' or 'socket', not ''"},
      {{"--capture=counters"}, "--capture takes 'kernel', 'ring' or 'socket', not 'counters'"},
#endif
  };
  for (const WrongCase& row : cases) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(Run(row.arguments).exitStatus, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "flowtally: " + row.message + "\nTry 'flowtally --help' for more information.\n");
  }
}

}  // namespace
