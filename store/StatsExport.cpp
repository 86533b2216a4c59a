#include "store/StatsExport.h"

namespace flowtally::store {

std::string ExportFileName(ReportView view) {
  return std::string("flowtally-") + (view == ReportView::Days ? "days" : "months") + ".csv";
}

std::optional<std::string> ExportStatistics(const std::filesystem::path& file, const AccountRows& rows,
                                            ReportView view) {
  const std::error_code error = ExportCsv(file, rows, view);
  if (!error) return std::nullopt;
  const std::u8string name = file.u8string();
  return util::Fill(util::UserText("ExportRows", "Can't export the statistics to %1: %2"),
                    {std::string(name.begin(), name.end()), error.message()});
}

}  // namespace flowtally::store
