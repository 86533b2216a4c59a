#include "store/AccountReport.h"
#include "store/ReportFields.h"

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

std::string FormatReportCsv(const AccountRows& rows, ReportView view) {
  const auto line = [](const std::vector<ReportField>& fields, auto textOf) {
    std::string text;
    for (const ReportField& field : fields) {
      if (&field != &fields.front()) text += ',';
      text += textOf(field);
    }
    return text + '\n';
  };
  std::string text = line(ReportFields(AccountRow{}, view), [](const ReportField& field) { return field.name; });
  for (const AccountRow& row : rows) {
    text += line(ReportFields(row, view),
                 [](const ReportField& field) { return CsvField(field.text.value_or(std::string())); });
  }
  return text;
}

}  // namespace flowtally::store
