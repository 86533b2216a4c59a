#pragma once

#include <QAbstractTableModel>

#include "store/AccountRow.h"
#include "store/StatsList.h"
#include "store/Units.h"

namespace flowtally {

// The rows of the Statistics list (store::StatsList) as the list view reads
// them, dates and numbers in the dialog locale. The rows never change once
// set, so that the list changes only when it is rebuilt, as a list holding
// its own texts would.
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
  store::StatsList m_list;
};

}  // namespace flowtally
