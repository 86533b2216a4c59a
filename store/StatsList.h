#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "store/AccountReport.h"
#include "store/AccountRow.h"
#include "store/Units.h"
#include "util/UserText.h"

namespace flowtally::store {

// A column of the Statistics list: its heading and its width in px.
struct StatsColumn {
  const char* heading;
  int width;
};
inline constexpr StatsColumn kStatsColumns[] = {{FLOWTALLY_TEXT("flowtally::StatsDlgRows", "Date"), 120},
                                                {FLOWTALLY_TEXT("flowtally::StatsDlgRows", "Downloaded"), 150},
                                                {FLOWTALLY_TEXT("flowtally::StatsDlgRows", "Uploaded"), 150}};
inline constexpr int kStatsColumnCount = 3;

// Column `column`'s heading in the reader's language.
std::string StatsColumnHeading(int column);

// The rows of the Statistics list: "Date", "Downloaded" and "Uploaded" of
// each row and, under any rows, their "Total", the byte counts in units with
// steps of the base given. The rows never change once set, so that the list
// changes only when it is rebuilt; a cell's text is made only when it is
// asked for, so a long history opens at once.
class StatsList {
 public:
  void SetRows(SharedRows rows, UnitBase base = UnitBase::Binary);

  const SharedRows& Rows() const { return m_rows; }
  UnitBase Base() const { return m_base; }
  // The rows and, when there are any, the total under them.
  std::size_t RowCount() const { return m_rows->empty() ? 0 : m_rows->size() + 1; }
  bool IsTotal(std::size_t row) const { return row >= m_rows->size(); }
  // The row at `row`, the total past the rows.
  const AccountRow& Row(std::size_t row) const { return IsTotal(row) ? m_total : (*m_rows)[row]; }
  // A cell in the designed form: the row's label, "Total" in the reader's
  // language, or FormatBytes of its downloaded (1) or uploaded (2) bytes.
  std::string CellText(std::size_t row, int column) const;

 private:
  SharedRows m_rows = std::make_shared<const AccountRows>();
  AccountRow m_total;
  UnitBase m_base = UnitBase::Binary;
};

// The "Date" column's width for `rows` of `view`: its designed width, or,
// for billing periods (a month start day other than 1), room for the widest
// label as `labelWidth` measures it, with padding around the text.
int StatsDateColumnWidth(const AccountRows& rows, ReportView view, int monthStartDay,
                         const std::function<int(const AccountRow& row)>& labelWidth);

}  // namespace flowtally::store
