#include "store/StatsList.h"

#include <algorithm>

#include "store/ByteFormat.h"

namespace flowtally::store {

namespace {

// Room around a cell's text.
constexpr int kCellPadding = 12;

}  // namespace

std::string StatsColumnHeading(int column) {
  return util::UserText("flowtally::StatsDlgRows", kStatsColumns[column].heading);
}

void StatsList::SetRows(SharedRows rows, UnitBase base) {
  m_rows = std::move(rows);
  m_total = TotalRow(*m_rows);
  m_base = base;
}

std::string StatsList::CellText(std::size_t row, int column) const {
  const AccountRow& shown = Row(row);
  switch (column) {
    case 0:
      return IsTotal(row) ? util::UserText("flowtally::StatsDlgRows", "Total") : shown.label;
    case 1:
      return FormatBytes(shown.downloaded, m_base);
    default:
      return FormatBytes(shown.uploaded, m_base);
  }
}

int StatsDateColumnWidth(const AccountRows& rows, ReportView view, int monthStartDay,
                         const std::function<int(const AccountRow& row)>& labelWidth) {
  // A billing period's first and last day need more room than a date.
  int width = kStatsColumns[0].width;
  if (view != ReportView::Months || monthStartDay == 1) return width;
  for (const AccountRow& row : rows) width = std::max(width, labelWidth(row) + kCellPadding);
  return width;
}

}  // namespace flowtally::store
