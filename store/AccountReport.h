#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/DayTraffic.h"

namespace flowtally::store {

// The daily account for scripts and spreadsheets.
enum class ReportView { Days, Months };
enum class ReportFormat { Text, Csv, Json };

// "days" or "months"; "text", "csv" or "json". Empty for any other word.
std::optional<ReportView> ParseReportView(std::string_view word);
std::optional<ReportFormat> ParseReportFormat(std::string_view word);

// The rows of a view: the days in table order, or the month totals in the
// order each month label first occurs.
DayTable ReportRows(const DayTable& days, ReportView view);

// The name of a row's text in csv and json: "date" or "month".
const char* RowKey(ReportView view);

// A table with "Date" (or "Month"), "Downloaded" and "Uploaded" in the
// statistics' byte format, columns lined up.
std::string FormatReportText(const DayTable& rows, ReportView view);
// The header "date,downloaded,uploaded" ("month,..." for months), then one
// line per row with exact byte counts; a text holding a comma, a quote or a
// line end is quoted.
std::string FormatReportCsv(const DayTable& rows, ReportView view);
// An array of objects {"date" (or "month"): text, "downloaded": number,
// "uploaded": number}.
std::string FormatReportJson(const DayTable& rows, ReportView view);
std::string FormatReport(const DayTable& rows, ReportView view, ReportFormat format);

// Saves the rows as FormatReportCsv writes them, replacing the file atomically.
std::error_code ExportCsv(const std::filesystem::path& file, const DayTable& rows, ReportView view);

// Prints the report of the daily log `dayLog`, read as the meter reads it,
// to `out`; returns 0. Without a log, or when it cannot be read, says so on
// `error` and returns 1: anything but a regular file in its place (a FIFO, a
// device, also behind a link) is named as what it is and refused unread. Reads the log only: creates and writes nothing.
int PrintReport(const std::filesystem::path& dayLog, ReportView view, ReportFormat format, std::ostream& out,
                std::ostream& error);

}  // namespace flowtally::store
