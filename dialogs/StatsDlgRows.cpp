#include "dialogs/StatsDlgRows.h"

#include <iterator>

#include "dialogs/DialogLocale.h"

namespace flowtally {

using namespace flowtally::store;

void StatsDlgRows::SetRows(SharedRows rows, UnitBase base) {
  beginResetModel();
  m_rows = std::move(rows);
  m_total = TotalRow(*m_rows);
  m_base = base;
  endResetModel();
}

int StatsDlgRows::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || m_rows->empty()) return 0;
  return static_cast<int>(m_rows->size()) + 1;
}

int StatsDlgRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::size(kStatsDlgColumns));
}

QVariant StatsDlgRows::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::size_t at = static_cast<std::size_t>(index.row());
  const AccountRow& row = at < m_rows->size() ? (*m_rows)[at] : m_total;
  switch (index.column()) {
    case 0:
      // The total's row is named in the reader's language, the others by their dates in the dialog locale.
      return at < m_rows->size() ? DialogRowLabel(row) : tr("Total");
    case 1:
      return DialogBytes(row.downloaded, m_base);
    default:
      return DialogBytes(row.uploaded, m_base);
  }
}

QVariant StatsDlgRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return tr(kStatsDlgColumns[section].heading);
}

}  // namespace flowtally
