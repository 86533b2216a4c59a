#include "app/ReportCommand.h"

#include "store/DataFolder.h"

namespace flowtally {

using namespace flowtally::store;

int RunReportCommand(ReportView view, ReportFormat format, std::ostream& out, std::ostream& err) {
  return PrintReport(GetDataFolder() / kDayLogFileName, view, format, out, err);
}

}  // namespace flowtally
