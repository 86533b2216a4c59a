#include "app/ReportCommand.h"

#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "store/AccountReport.h"
#include "store/DataFolder.h"
#include "store/UserSettingsFile.h"

namespace flowtally {

using namespace flowtally::store;

int RunReportCommand(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) return WrongOption(err, "--report needs 'days' or 'months'");
  const std::optional<ReportView> view = ParseReportView(arguments[0]);
  if (!view) {
    return WrongOption(err, "--report takes 'days' or 'months', not '" + std::string(arguments[0]) + "'");
  }

  ReportFormat format = ReportFormat::Text;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string_view word = arguments[i];
    std::string_view value;
    if (word == "--format") {
      if (++i == arguments.size()) return WrongOption(err, "option '--format' requires an argument");
      value = arguments[i];
    } else if (word.starts_with("--format=")) {
      value = word.substr(std::string_view("--format=").size());
    } else {
      return WrongOption(err, "unexpected argument '" + std::string(word) + "' after --report");
    }
    const std::optional<ReportFormat> chosen = ParseReportFormat(value);
    if (!chosen) {
      return WrongOption(err, "--format takes 'text', 'csv' or 'json', not '" + std::string(value) + "'");
    }
    format = *chosen;
  }
  // Months follow the billing day, and the text the units, of the meter's settings.
  const std::filesystem::path folder = GetDataFolder();
  return PrintReport(folder / kDayLogFileName, *view, format, ReadUserSettings(folder / kUserSettingsFileName), out,
                     err);
}

}  // namespace flowtally
