#include "dialogs/StatsDlgRows.h"

#include <iterator>

#include "store/ByteFormat.h"

namespace flowtally {

using namespace flowtally::store;

void StatsDlgRows::SetRows(AccountRows rows, UnitBase base) {
  beginResetModel();
  m_rows = std::move(rows);
  m_base = base;
  endResetModel();
}

int StatsDlgRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StatsDlgRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::size(kStatsDlgColumns));
}

QVariant StatsDlgRows::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const AccountRow& row = m_rows[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return QString::fromStdString(row.label);
    case 1:
      return QString::fromStdString(FormatBytes(row.downloaded, m_base));
    default:
      return QString::fromStdString(FormatBytes(row.uploaded, m_base));
  }
}

QVariant StatsDlgRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString(kStatsDlgColumns[section].heading);
}

}  // namespace flowtally
