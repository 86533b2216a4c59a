#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "store/AccountReport.h"
#include "store/ByteFormat.h"

namespace flowtally::store {

namespace {

using Line = std::array<std::string, 3>;

}  // namespace

std::string FormatReportText(const AccountRows& rows, ReportView view, UnitBase base) {
  std::vector<Line> lines = {{view == ReportView::Days ? "Date" : "Month", "Downloaded", "Uploaded"}};
  const auto add = [&](const AccountRow& row) {
    lines.push_back({row.label, FormatBytes(row.downloaded, base), FormatBytes(row.uploaded, base)});
  };
  for (const AccountRow& row : rows) add(row);
  // As in the Statistics dialog: a total under any rows.
  if (!rows.empty()) add(TotalRow(rows));
  std::array<std::size_t, 2> widths{};
  for (const Line& line : lines) {
    for (std::size_t column = 0; column < widths.size(); ++column) {
      widths[column] = std::max(widths[column], line[column].size());
    }
  }
  // Two blanks between columns; the last one is not padded.
  std::string text;
  for (const Line& line : lines) {
    for (std::size_t column = 0; column < widths.size(); ++column) {
      text += line[column];
      text.append(widths[column] - line[column].size() + 2, ' ');
    }
    text += line.back();
    text += '\n';
  }
  return text;
}

}  // namespace flowtally::store
