#include "dialogs/StatsDlgRows.h"

#include "dialogs/DialogLocale.h"

namespace flowtally {

using namespace flowtally::store;

void StatsDlgRows::SetRows(SharedRows rows, UnitBase base) {
  beginResetModel();
  m_list.SetRows(std::move(rows), base);
  endResetModel();
}

int StatsDlgRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_list.RowCount());
}

int StatsDlgRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kStatsColumnCount;
}

QVariant StatsDlgRows::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::size_t at = static_cast<std::size_t>(index.row());
  if (index.column() != 0) return DialogNumberText(m_list.CellText(at, index.column()));
  // The total's row is named in the reader's language, the others by their dates in the dialog locale.
  return m_list.IsTotal(at) ? QString::fromStdString(m_list.CellText(at, 0)) : DialogRowLabel(m_list.Row(at));
}

QVariant StatsDlgRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromStdString(StatsColumnHeading(section));
}

}  // namespace flowtally
