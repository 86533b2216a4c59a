#include "store/AccountReport.h"

#include <ostream>

#include "store/AtomicFile.h"
#include "store/DayLog.h"
#include "store/MonthTotals.h"
#include "store/ReadFile.h"

namespace flowtally::store {

std::optional<ReportView> ParseReportView(std::string_view word) {
  if (word == "days") return ReportView::Days;
  if (word == "months") return ReportView::Months;
  return std::nullopt;
}

std::optional<ReportFormat> ParseReportFormat(std::string_view word) {
  if (word == "text") return ReportFormat::Text;
  if (word == "csv") return ReportFormat::Csv;
  if (word == "json") return ReportFormat::Json;
  return std::nullopt;
}

const char* RowKey(ReportView view) { return view == ReportView::Days ? "date" : "month"; }

AccountRows ReportRows(const DayTable& days, ReportView view, int monthStartDay) {
  return view == ReportView::Days ? DayRows(days) : MonthTotals(days, monthStartDay);
}

std::string FormatReport(const AccountRows& rows, ReportView view, ReportFormat format, UnitBase base) {
  switch (format) {
    case ReportFormat::Csv:
      return FormatReportCsv(rows, view);
    case ReportFormat::Json:
      return FormatReportJson(rows, view);
    case ReportFormat::Text:
      break;
  }
  return FormatReportText(rows, view, base);
}

std::error_code ExportCsv(const std::filesystem::path& file, const AccountRows& rows, ReportView view) {
  return ReplaceFileContents(file, FormatReportCsv(rows, view));
}

int PrintReport(const std::filesystem::path& dayLog, ReportView view, ReportFormat format,
                const UserSettings& settings, std::ostream& out, std::ostream& error) {
  // As the meter will read it: a tail a crash left part-written finished from its journal.
  const FileRead log = ReadDayLog(dayLog).file;
  if (log.outcome == FileRead::Outcome::Missing) {
    error << "No daily traffic log: " << dayLog.string() << " does not exist.\n";
    return 1;
  }
  if (log.notRegular) {
    error << "The daily traffic log " << dayLog.string() << " is ";
    if (!log.target.empty() && log.target != dayLog) error << "a link to " << log.target.string() << ", ";
    error << log.notRegular << ", not a regular file: refused.\n";
    return 1;
  }
  if (log.outcome == FileRead::Outcome::Unreadable) {
    error << "Can't read the daily traffic log " << dayLog.string() << ": " << log.error.message() << "\n";
    return 1;
  }
  out << FormatReport(ReportRows(ParseDayLog(log.bytes), view, settings.monthStartDay), view, format,
                      settings.units.base);
  out.flush();
  if (!out) {
    error << "Can't write the report.\n";
    return 1;
  }
  return 0;
}

}  // namespace flowtally::store
