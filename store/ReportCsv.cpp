#include "store/AccountReport.h"
#include "store/ByteFormat.h"

namespace flowtally::store {

namespace {

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it
// holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string FormatReportCsv(const DayTable& rows, ReportView view) {
  std::string text = std::string(RowKey(view)) + ",downloaded,uploaded\n";
  for (const DayTraffic& row : rows) {
    text += CsvField(row.date) + ',' + FormatExactBytes(row.downloaded) + ',' +
            FormatExactBytes(row.uploaded) + '\n';
  }
  return text;
}

}  // namespace flowtally::store
