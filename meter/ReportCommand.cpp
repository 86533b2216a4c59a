#include "meter/ReportCommand.h"

#include "store/DataFolder.h"
#include "store/UserSettingsFile.h"

namespace flowtally::meter {

using namespace flowtally::store;

int RunReportCommand(ReportView view, ReportFormat format, std::ostream& out, std::ostream& err) {
  // Months follow the billing day, and the text the units, of the meter's settings.
  const std::filesystem::path folder = GetDataFolder();
  const UserSettings settings = ReadUserSettings(folder / kUserSettingsFileName).settings;
  return PrintReport(folder / kDayLogFileName, view, format, settings, out, err);
}

}  // namespace flowtally::meter
