#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "store/AccountReport.h"
#include "store/DayLog.h"
#include "store/ReadFile.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

// A log with one line of each kind of damage, read as the meter reads it:
// CR CR LF, CR LF and LF line ends, a blank line, a missing number, a bad
// number, a date without leading zeros, a 60-character date, month 13, a
// date with a comma and quotes, one that is not UTF-8, no line end at the
// end.
const fs::path kDamagedLog = fs::path(FLOWTALLY_TEST_FIXTURES) / "damaged-stats.dat";
const std::string kLongDate(51, 'd');

struct FormatCase {
  ReportView view;
  ReportFormat format;
  std::string expected;
};

std::string Report(const fs::path& log, ReportView view, ReportFormat format, int& status,
                   std::string& error, const UserSettings& settings = {}) {
  std::ostringstream out;
  std::ostringstream errors;
  status = PrintReport(log, view, format, settings, out, errors);
  error = errors.str();
  return out.str();
}

TEST(AccountReportTest, DamagedLogInEveryFormat) {
  const FormatCase cases[] = {
      {ReportView::Days, ReportFormat::Csv,
       "date,downloaded,uploaded\n"
       "2024-01-30,734003000,15728600\n"
       "2024-01-31,987654,0\n"
       "2024-02-01,0,0\n"
       "2024-1-15,1,2\n" +
           kLongDate +
           ",3,4\n"
           "2024-13-01,5,6\n"
           "\"2024,\"\"02\"\"\",7,8\n"
           "\xff\xfe-date,9,10\n"
           "2024-02-29,1234567,1000000\n"},
      {ReportView::Months, ReportFormat::Csv,
       "month,label,first,last,downloaded,uploaded\n"
       "2024-01,January 2024,2024-01-01,2024-01-31,734990655,15728602\n"
       "2024-02,February 2024,2024-02-01,2024-02-29,1234567,1000000\n"
       ",,,,24,28\n"},
      {ReportView::Days, ReportFormat::Json,
       "[\n"
       "  {\"date\": \"2024-01-30\", \"downloaded\": 734003000, \"uploaded\": 15728600},\n"
       "  {\"date\": \"2024-01-31\", \"downloaded\": 987654, \"uploaded\": 0},\n"
       "  {\"date\": \"2024-02-01\", \"downloaded\": 0, \"uploaded\": 0},\n"
       "  {\"date\": \"2024-1-15\", \"downloaded\": 1, \"uploaded\": 2},\n"
       "  {\"date\": \"" +
           kLongDate +
           "\", \"downloaded\": 3, \"uploaded\": 4},\n"
           "  {\"date\": \"2024-13-01\", \"downloaded\": 5, \"uploaded\": 6},\n"
           "  {\"date\": \"2024,\\\"02\\\"\", \"downloaded\": 7, \"uploaded\": 8},\n"
           "  {\"date\": \"\\ufffd\\ufffd-date\", \"downloaded\": 9, \"uploaded\": 10},\n"
           "  {\"date\": \"2024-02-29\", \"downloaded\": 1234567, \"uploaded\": 1000000}\n"
           "]\n"},
      {ReportView::Months, ReportFormat::Json,
       "[\n"
       "  {\"month\": \"2024-01\", \"label\": \"January 2024\", \"first\": \"2024-01-01\", "
       "\"last\": \"2024-01-31\", \"downloaded\": 734990655, \"uploaded\": 15728602},\n"
       "  {\"month\": \"2024-02\", \"label\": \"February 2024\", \"first\": \"2024-02-01\", "
       "\"last\": \"2024-02-29\", \"downloaded\": 1234567, \"uploaded\": 1000000},\n"
       "  {\"month\": null, \"label\": \"\", \"first\": null, \"last\": null, \"downloaded\": 24, "
       "\"uploaded\": 28}\n"
       "]\n"},
      {ReportView::Months, ReportFormat::Text,
       "Month          Downloaded     Uploaded\n"
       "January 2024   700.94 Mbytes  15.00 Mbytes\n"
       "February 2024  1.18 Mbytes    976.56 Kbytes\n"
       "               24 bytes       28 bytes\n"
       "Total          702.12 Mbytes  15.95 Mbytes\n"},
      {ReportView::Days, ReportFormat::Text,
       "Date" + std::string(49, ' ') + "Downloaded     Uploaded\n" +
           "2024-01-30" + std::string(43, ' ') + "700.00 Mbytes  15.00 Mbytes\n" +
           "2024-01-31" + std::string(43, ' ') + "964.51 Kbytes  0 bytes\n" +
           "2024-02-01" + std::string(43, ' ') + "0 bytes        0 bytes\n" +
           "2024-1-15" + std::string(44, ' ') + "1 bytes        2 bytes\n" +
           kLongDate + "  3 bytes        4 bytes\n" +
           "2024-13-01" + std::string(43, ' ') + "5 bytes        6 bytes\n" +
           "2024,\"02\"" + std::string(44, ' ') + "7 bytes        8 bytes\n" +
           "\xff\xfe-date" + std::string(46, ' ') + "9 bytes        10 bytes\n" +
           "2024-02-29" + std::string(43, ' ') + "1.18 Mbytes    976.56 Kbytes\n" +
           "Total" + std::string(48, ' ') + "702.12 Mbytes  15.95 Mbytes\n"},
  };
  for (const FormatCase& row : cases) {
    SCOPED_TRACE(std::string(RowKey(row.view)) + " " + std::to_string(static_cast<int>(row.format)));
    int status = -1;
    std::string error;
    EXPECT_EQ(Report(kDamagedLog, row.view, row.format, status, error), row.expected);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, "");
  }
}

// With a billing day the months are its periods, and the text follows the
// units' kilo; the days stay as they are.
TEST(AccountReportTest, MonthsFollowTheBillingDayAndTheTextTheUnits) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  WriteWholeFile(log, "2024-12-24 1000000 2000\r\r\n2024-12-25 500000 0\r\r\n2025-01-24 1 1\r\r\n");
  UserSettings settings;
  settings.monthStartDay = 25;
  settings.units.base = UnitBase::Decimal;
  int status = -1;
  std::string error;
  EXPECT_EQ(Report(log, ReportView::Months, ReportFormat::Csv, status, error, settings),
            "month,label,first,last,downloaded,uploaded\n"
            "2024-11,2024-11-25 to 2024-12-24,2024-11-25,2024-12-24,1000000,2000\n"
            "2024-12,2024-12-25 to 2025-01-24,2024-12-25,2025-01-24,500001,1\n");
  EXPECT_EQ(Report(log, ReportView::Months, ReportFormat::Text, status, error, settings),
            "Month                     Downloaded  Uploaded\n"
            "2024-11-25 to 2024-12-24  1.00 MB     2.00 kB\n"
            "2024-12-25 to 2025-01-24  500.00 kB   1 bytes\n"
            "Total                     1.50 MB     2.00 kB\n");
  EXPECT_EQ(Report(log, ReportView::Days, ReportFormat::Csv, status, error, settings),
            "date,downloaded,uploaded\n2024-12-24,1000000,2000\n2024-12-25,500000,0\n2025-01-24,1,1\n");
  EXPECT_EQ(status, 0);
}

TEST(AccountReportTest, AnEmptyLogGivesHeadingsOnly) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  WriteWholeFile(log, "");
  int status = -1;
  std::string error;
  EXPECT_EQ(Report(log, ReportView::Days, ReportFormat::Csv, status, error), "date,downloaded,uploaded\n");
  EXPECT_EQ(Report(log, ReportView::Months, ReportFormat::Json, status, error), "[]\n");
  EXPECT_EQ(Report(log, ReportView::Days, ReportFormat::Text, status, error), "Date  Downloaded  Uploaded\n");
  EXPECT_EQ(status, 0);
}

TEST(AccountReportTest, ByteCountsAreExactAtAnySize) {
  const DayTable rows = {{"2024-03-05", 9007199254740992.0, 1e20}, {"2024-03-06", 12.5, 0.001}};
  EXPECT_EQ(FormatReportCsv(DayRows(rows), ReportView::Days),
            "date,downloaded,uploaded\n"
            "2024-03-05,9007199254740992,100000000000000000000\n"
            "2024-03-06,12.5,0.001\n");
}

TEST(AccountReportTest, ControlCharactersAreEscapedInJson) {
  const DayTable rows = {{std::string("a\tb\\c\x01\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80\xc0\xaf"), 1, 2}};
  EXPECT_EQ(FormatReportJson(DayRows(rows), ReportView::Days),
            "[\n  {\"date\": \"a\\u0009b\\\\c\\u0001\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
            "\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\", \"downloaded\": 1, \"uploaded\": 2}\n]\n");
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

TEST(AccountReportTest, WithoutALogItSaysSoAndCreatesNothing) {
  TempDir dir;
  const fs::path folder = dir.path() / "Flowtally";
  int status = -1;
  std::string error;
  EXPECT_EQ(Report(folder / "stats.dat", ReportView::Days, ReportFormat::Text, status, error), "");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(error, "No daily traffic log: " + (folder / "stats.dat").string() + " does not exist.\n");
  EXPECT_FALSE(fs::exists(folder));
}

TEST(AccountReportTest, ReadingTheLogChangesNothingInItsFolder) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  WriteWholeFile(log, "2024-03-05 1 2\r\r\n");
  const fs::file_time_type before = fs::last_write_time(log);
  const std::set<std::string> names = Listing(dir.path());
  int status = -1;
  std::string error;
  Report(log, ReportView::Months, ReportFormat::Json, status, error);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Listing(dir.path()), names);
  EXPECT_EQ(fs::last_write_time(log), before);
  EXPECT_EQ(ReadWholeFile(log), "2024-03-05 1 2\r\r\n");
}

// Said as what stands there, never as an errno text such as "Invalid argument".
TEST(AccountReportTest, AnythingButARegularFileIsNamedAndRefused) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  struct RefusedCase {
    const char* name;
    void (*make)(const fs::path& log);
    std::string said;
  };
  const RefusedCase cases[] = {
      {"folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder"},
#ifndef _WIN32
      {"FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "is a FIFO"},
      {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       "is a link to /dev/zero, a character device"},
#endif
  };
  for (const RefusedCase& row : cases) {
    SCOPED_TRACE(row.name);
    fs::remove(log);
    row.make(log);
    int status = -1;
    std::string error;
    EXPECT_EQ(Report(log, ReportView::Days, ReportFormat::Json, status, error), "");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error, "The daily traffic log " + log.string() + " " + row.said + ", not a regular file: refused.\n");
  }
}

#ifndef _WIN32
TEST(AccountReportTest, ALogThatCannotBeReadSaysWhy) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  WriteWholeFile(log, "2024-03-05 1 2\n");
  fs::resize_file(log, kMaxDataFileSize + 1);  // sparse: costs no disk
  int status = -1;
  std::string error;
  EXPECT_EQ(Report(log, ReportView::Days, ReportFormat::Csv, status, error), "");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(error, "Can't read the daily traffic log " + log.string() + ": File too large\n");
}
#endif

// Damaged counts read as 0, as the meter reads them: JSON never holds inf,
// nan or a negative count, however the log's numbers add up.
TEST(AccountReportTest, JsonHoldsOnlyByteCountsWhateverTheLogSays) {
  TempDir dir;
  const fs::path log = dir.path() / "stats.dat";
  WriteWholeFile(log, "2024-03-04 1e308 1\n2024-03-05 1.5e308 -5\n2024-03-06 1e18 2\n");
  int status = -1;
  std::string error;
  EXPECT_EQ(Report(log, ReportView::Months, ReportFormat::Json, status, error),
            "[\n  {\"month\": \"2024-03\", \"label\": \"March 2024\", \"first\": \"2024-03-01\", \"last\": "
            "\"2024-03-31\", \"downloaded\": 1000000000000000000, \"uploaded\": 2}\n]\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(error, "");
}

TEST(AccountReportTest, WordsOfTheCommandLine) {
  EXPECT_EQ(ParseReportView("days"), ReportView::Days);
  EXPECT_EQ(ParseReportView("months"), ReportView::Months);
  EXPECT_EQ(ParseReportView("Days"), std::nullopt);
  EXPECT_EQ(ParseReportView(""), std::nullopt);
  EXPECT_EQ(ParseReportFormat("text"), ReportFormat::Text);
  EXPECT_EQ(ParseReportFormat("csv"), ReportFormat::Csv);
  EXPECT_EQ(ParseReportFormat("json"), ReportFormat::Json);
  EXPECT_EQ(ParseReportFormat("xml"), std::nullopt);
}

TEST(AccountReportTest, ExportWritesTheCsvBytesAtomically) {
  TempDir dir;
  const fs::path file = dir.path() / "traffic.csv";
  WriteWholeFile(file, "old contents that are longer than the new ones, to show truncation\n");
  const DayTable days = {{"2024-03-04", 734003000, 15728600}, {"2024-03-05", 987654, 5242880}};
  ASSERT_FALSE(ExportCsv(file, DayRows(days), ReportView::Days));
  EXPECT_EQ(ReadWholeFile(file),
            "date,downloaded,uploaded\n2024-03-04,734003000,15728600\n2024-03-05,987654,5242880\n");
  ASSERT_FALSE(ExportCsv(file, ReportRows(days, ReportView::Months, 1), ReportView::Months));
  EXPECT_EQ(ReadWholeFile(file),
            "month,label,first,last,downloaded,uploaded\n2024-03,March 2024,2024-03-01,2024-03-31,734990654,20971480\n");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{file.string()}) << "no temporary file left";
  EXPECT_EQ(ExportCsv(dir.path() / "missing" / "traffic.csv", DayRows(days), ReportView::Days),
            std::errc::no_such_file_or_directory);
}

}  // namespace
