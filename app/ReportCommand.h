#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace flowtally {

// `flowtally --report days|months [--format text|csv|json]`: `arguments` are
// the words after --report. Prints the account of the data folder's daily
// log (text when no format is given), with the billing day and the units of
// its flowtally.ini, and returns the exit status: 0, 1 when there is no log
// or it cannot be read, 2 for a wrong word. Needs no display and creates,
// changes or locks no file.
int RunReportCommand(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err);

}  // namespace flowtally
