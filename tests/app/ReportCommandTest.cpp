#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ReportCommand.h"
#include "support/TempDir.h"

using namespace flowtally;

namespace fs = std::filesystem;

namespace {

// The command as a user runs it, with the data folder in a folder of the test's own.
struct ReportCommandTest : ::testing::Test {
  TempDir dir;
  ScopedEnv appData{"APPDATA", dir.path().c_str()};
  std::string out;
  std::string err;

  int Run(std::vector<std::string_view> arguments) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = RunReportCommand(arguments, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
  }
  void WriteLog(const std::string& bytes) {
    fs::create_directories(dir.path() / "Flowtally");
    WriteWholeFile(dir.path() / "Flowtally" / "stats.dat", bytes);
  }
};

TEST_F(ReportCommandTest, EachViewAndFormat) {
  WriteLog("2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
  EXPECT_EQ(Run({"days", "--format", "csv"}), 0);
  EXPECT_EQ(out, "date,downloaded,uploaded\n2024-03-04,734003000,15728600\n2024-03-05,987654,5242880\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(Run({"months", "--format=json"}), 0);
  EXPECT_EQ(out,
            "[\n  {\"month\": \"2024-03\", \"label\": \"March 2024\", \"first\": \"2024-03-01\", \"last\": "
            "\"2024-03-31\", \"downloaded\": 734990654, \"uploaded\": 20971480}\n]\n");
  EXPECT_EQ(Run({"months"}), 0);
  EXPECT_EQ(out,
            "Month       Downloaded     Uploaded\nMarch 2024  700.94 Mbytes  20.00 Mbytes\n"
            "Total       700.94 Mbytes  20.00 Mbytes\n");
  EXPECT_EQ(Run({"days", "--format", "text", "--format", "csv"}), 0) << "the last format counts";
  EXPECT_EQ(out.substr(0, 5), "date,");
}

// The meter's flowtally.ini: its billing day makes the months periods, its
// kilo the text's units.
TEST_F(ReportCommandTest, TheSettingsOfTheDataFolder) {
  WriteLog("2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n");
  WriteWholeFile(dir.path() / "Flowtally" / "flowtally.ini", "[General]\nmonthStartDay=5\nunitBase=1000\n");
  EXPECT_EQ(Run({"months"}), 0);
  EXPECT_EQ(out,
            "Month                     Downloaded  Uploaded\n"
            "2024-02-05 to 2024-03-04  734.00 MB   15.73 MB\n"
            "2024-03-05 to 2024-04-04  987.65 kB   5.24 MB\n"
            "Total                     734.99 MB   20.97 MB\n");
  EXPECT_EQ(err, "");
}

TEST_F(ReportCommandTest, NoLogIsStatusOneAndCreatesNoFolder) {
  EXPECT_EQ(Run({"days"}), 1);
  EXPECT_EQ(out, "");
  const fs::path log = dir.path() / "Flowtally" / "stats.dat";
  EXPECT_EQ(err, "No daily traffic log: " + log.string() + " does not exist.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "Flowtally"));
}

struct WrongCase {
  std::vector<std::string_view> arguments;
  std::string message;
};

TEST_F(ReportCommandTest, WrongWordsAreStatusTwo) {
  WriteLog("");
  const WrongCase cases[] = {
      {{}, "flowtally: --report needs 'days' or 'months'"},
      {{"weeks"}, "flowtally: --report takes 'days' or 'months', not 'weeks'"},
      {{"days", "--format"}, "flowtally: option '--format' requires an argument"},
      {{"days", "--format", "xml"}, "flowtally: --format takes 'text', 'csv' or 'json', not 'xml'"},
      {{"days", "--format="}, "flowtally: --format takes 'text', 'csv' or 'json', not ''"},
      {{"days", "extra"}, "flowtally: unexpected argument 'extra' after --report"},
  };
  for (const WrongCase& row : cases) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(Run(row.arguments), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, row.message + "\nTry 'flowtally --help' for more information.\n");
  }
}

}  // namespace
