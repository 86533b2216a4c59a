#pragma once

#include <ostream>

#include "store/AccountReport.h"

namespace flowtally::meter {

// `flowtally --report days|months [--format text|csv|json]`: prints the
// account of the data folder's daily log, with the billing day and the units
// of the meter's settings, and returns the exit status: 0, or 1 when there
// is no log or it cannot be read. Needs no display and creates, changes or
// locks no file.
int RunReportCommand(store::ReportView view, store::ReportFormat format, std::ostream& out, std::ostream& err);

}  // namespace flowtally::meter
