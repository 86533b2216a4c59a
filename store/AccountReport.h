#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/AccountRow.h"
#include "store/DayTraffic.h"
#include "store/UserSettings.h"

namespace flowtally::store {

// The daily account for scripts and spreadsheets.
enum class ReportView { Days, Months };
enum class ReportFormat { Text, Csv, Json };

// "days" or "months"; "text", "csv" or "json". Empty for any other word.
std::optional<ReportView> ParseReportView(std::string_view word);
std::optional<ReportFormat> ParseReportFormat(std::string_view word);

// The rows of a view: the days in table order, or the months summed as
// MonthTotals sums them with `monthStartDay`.
AccountRows ReportRows(const DayTable& days, ReportView view, int monthStartDay);

// The name of a row's text in csv and json: "date" or "month".
const char* RowKey(ReportView view);

// A table with "Date" (or "Month"), "Downloaded" and "Uploaded" in the
// statistics' byte format with steps of `base`, columns lined up, and under
// the rows their "Total".
std::string FormatReportText(const AccountRows& rows, ReportView view, UnitBase base);
// Exact byte counts, one line per row under a header; a text holding a
// comma, a quote or a line end is quoted. Days: "date,downloaded,uploaded".
// Months: "month,label,first,last,downloaded,uploaded", the month as
// "2024-03" beside its label and the first and last day it sums (all three
// empty for a row of dates that are no calendar dates).
std::string FormatReportCsv(const AccountRows& rows, ReportView view);
// An array of objects with the same keys and values as the csv: texts and
// numbers; a month, first or last day that a row lacks is null.
std::string FormatReportJson(const AccountRows& rows, ReportView view);
std::string FormatReport(const AccountRows& rows, ReportView view, ReportFormat format, UnitBase base);

// Saves the rows as FormatReportCsv writes them, replacing the file atomically.
std::error_code ExportCsv(const std::filesystem::path& file, const AccountRows& rows, ReportView view);

// Prints the report of the daily log `dayLog`, read as the meter reads it,
// to `out`, its months and units as `settings` say; returns 0. Without a
// log, or when it cannot be read, says so on `error` and returns 1: anything
// but a regular file in its place (a FIFO, a device, also behind a link) is
// named as what it is and refused unread. Reads the log only: creates and
// writes nothing.
int PrintReport(const std::filesystem::path& dayLog, ReportView view, ReportFormat format,
                const UserSettings& settings, std::ostream& out, std::ostream& error);

}  // namespace flowtally::store
