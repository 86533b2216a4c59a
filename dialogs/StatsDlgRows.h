#pragma once

#include <QAbstractTableModel>

#include "store/AccountRow.h"
#include "store/Units.h"

namespace flowtally {

// The rows of the Statistics list: "Date", "Downloaded" and "Uploaded" of
// each row and, under any rows, their "Total", the byte counts in units with
// steps of the base given. The rows never change once set, so that the list
// changes only when it is rebuilt, as a list holding its own texts would;
// the texts themselves are made only for the rows that are shown, so a long
// history opens at once.
class StatsDlgRows : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(store::SharedRows rows, store::UnitBase base = store::UnitBase::Binary);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  store::SharedRows m_rows = std::make_shared<const store::AccountRows>();
  store::AccountRow m_total;
  store::UnitBase m_base = store::UnitBase::Binary;
};

struct StatsDlgColumn {
  const char* heading;
  int width;  // px
};
inline constexpr StatsDlgColumn kStatsDlgColumns[] = {{QT_TRANSLATE_NOOP("flowtally::StatsDlgRows", "Date"), 120},
                                                      {QT_TRANSLATE_NOOP("flowtally::StatsDlgRows", "Downloaded"), 150},
                                                      {QT_TRANSLATE_NOOP("flowtally::StatsDlgRows", "Uploaded"), 150}};

}  // namespace flowtally
