#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/AccountReport.h"
#include "store/AccountRow.h"
#include "util/UserText.h"

namespace flowtally::store {

// The caption of Export's save dialog and of its error box, and the save
// dialog's one kind of file.
inline constexpr const char* kExportCaption = FLOWTALLY_TEXT("ExportRows", "Export");
inline constexpr const char* kExportFileKind = FLOWTALLY_TEXT("ExportRows", "CSV files (*.csv)");

// The name the save dialog offers: "flowtally-days.csv", "flowtally-months.csv".
std::string ExportFileName(ReportView view);

// "Export...": saves the rows shown, without their total, as CSV in `file`,
// replacing it atomically (an old file stays whole when the save fails). On
// failure the text that tells the user where and why, in the reader's
// language; none when the file was written.
std::optional<std::string> ExportStatistics(const std::filesystem::path& file, const AccountRows& rows,
                                            ReportView view);

}  // namespace flowtally::store
