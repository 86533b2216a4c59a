#include <QRadioButton>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/StatsDlg.h"
#include "store/AccountReport.h"
#include "store/ByteFormat.h"
#include "support/TempDir.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace std::chrono;

namespace fs = std::filesystem;

namespace {

std::string Text(const year_month_day& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

// Sixteen months of days across two year ends and every kind of month end,
// with counts of at most six digits, which the log keeps exactly.
struct Day {
  year_month_day date;
  double downloaded;
  double uploaded;
};
std::vector<Day> Account() {
  std::vector<Day> account;
  int index = 0;
  for (sys_days day = 2023y / November / 20; day <= sys_days(2025y / March / 10); day += days{1}, ++index) {
    account.push_back({year_month_day(day), (index % 97 + 1) * 1000.0, index % 13 + 1.0});
  }
  return account;
}

// The months as a user adds them up with a calendar: a new one begins on
// each day whose day of the month is the start day (and on the first day).
struct Period {
  year_month_day first;
  year_month_day last;
  double downloaded = 0;
  double uploaded = 0;
};
std::vector<Period> AddedUp(const std::vector<Day>& days, unsigned startDay) {
  std::vector<Period> periods;
  for (const Day& day : days) {
    if (periods.empty() || static_cast<unsigned>(day.date.day()) == startDay) {
      // The first period reaches back to the start day before the log's first day.
      sys_days first = day.date;
      while (static_cast<unsigned>(year_month_day(first).day()) != startDay) first -= std::chrono::days{1};
      periods.push_back({year_month_day(first), {}, 0, 0});
    }
    periods.back().downloaded += day.downloaded;
    periods.back().uploaded += day.uploaded;
  }
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const sys_days next = i + 1 < periods.size() ? sys_days(periods[i + 1].first)
                                                 : sys_days(periods[i].first.year() / periods[i].first.month() /
                                                            periods[i].first.day() + months{1});
    periods[i].last = year_month_day(next - std::chrono::days{1});
  }
  return periods;
}

std::string LabelOf(const Period& period, unsigned startDay) {
  constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
  if (startDay != 1) return Text(period.first) + " to " + Text(period.last);
  return std::string(kMonths[static_cast<unsigned>(period.first.month()) - 1]) + " " +
         std::to_string(static_cast<int>(period.first.year()));
}

std::string Count(double bytes) { return std::to_string(static_cast<long long>(bytes)); }

// The CSV a script expects of the periods.
std::string ExpectedCsv(const std::vector<Period>& periods, unsigned startDay) {
  std::string csv = "month,label,first,last,downloaded,uploaded\n";
  for (const Period& period : periods) {
    csv += Text(period.first).substr(0, 7) + "," + LabelOf(period, startDay) + "," + Text(period.first) + "," +
           Text(period.last) + "," + Count(period.downloaded) + "," + Count(period.uploaded) + "\n";
  }
  return csv;
}

// The billing days 1, 15 and 28: the Statistics list, its Export and the
// report of the log sum each month as a calendar does.
TEST(BillingMonthsTest, TheDialogTheExportAndTheReportAgreeWithACalendar) {
  TempDir dir;
  const std::vector<Day> days = Account();
  DayTable table;
  std::string log;
  for (const Day& day : days) {
    table.push_back({Text(day.date), day.downloaded, day.uploaded});
    log += Text(day.date) + " " + Count(day.downloaded) + " " + Count(day.uploaded) + "\r\r\n";
  }
  WriteWholeFile(dir.path() / "stats.dat", log);

  for (const unsigned startDay : {1u, 15u, 28u}) {
    SCOPED_TRACE(startDay);
    const std::vector<Period> periods = AddedUp(days, startDay);
    // November 2023 to March 2025; from 2023-11-15 to 2025-03-14; from 2023-10-28 to 2025-03-27.
    EXPECT_EQ(periods.size(), startDay == 15 ? 16u : 17u);
    UserSettings settings;
    settings.monthStartDay = static_cast<int>(startDay);
    const fs::path exported = dir.path() / ("months-" + std::to_string(startDay) + ".csv");
    CStatsDlg dialog(table, settings, [&](QWidget*, const QString&) { return QString::fromStdString(exported.string()); });
    dialog.show();
    Find<QRadioButton>(dialog, "IDC_MONTHS")->click();

    const QAbstractItemModel& model = *dialog.m_list->model();
    ASSERT_EQ(model.rowCount(), static_cast<int>(periods.size()) + 1) << "and the total";
    double downloaded = 0;
    for (int row = 0; row < static_cast<int>(periods.size()); ++row) {
      const Period& period = periods[static_cast<std::size_t>(row)];
      EXPECT_EQ(model.index(row, 0).data().toString().toStdString(), LabelOf(period, startDay));
      EXPECT_EQ(model.index(row, 1).data().toString().toStdString(), FormatBytes(period.downloaded));
      EXPECT_EQ(model.index(row, 2).data().toString().toStdString(), FormatBytes(period.uploaded));
      EXPECT_EQ(dialog.m_chart->Chart()->Rows()[static_cast<std::size_t>(row)].downloaded, period.downloaded);
      downloaded += period.downloaded;
    }
    EXPECT_EQ(model.index(static_cast<int>(periods.size()), 1).data().toString().toStdString(),
              FormatBytes(downloaded));

    Find<QPushButton>(dialog, "IDC_EXPORT")->click();
    EXPECT_EQ(ReadWholeFile(exported), ExpectedCsv(periods, startDay));

    std::ostringstream out;
    std::ostringstream error;
    ASSERT_EQ(PrintReport(dir.path() / "stats.dat", ReportView::Months, ReportFormat::Csv, settings, out, error), 0);
    EXPECT_EQ(out.str(), ExpectedCsv(periods, startDay));
  }
}

}  // namespace
