#include "dialogs/StatsDlg.h"

#include <QHeaderView>
#include <QPushButton>

#include "store/ByteFormat.h"
#include "store/MonthTotals.h"

namespace {

struct Column {
  const char* heading;
  int width;  // px
};
constexpr Column kColumns[] = {{"Date", 120}, {"Downloaded", 150}, {"Uploaded", 150}};

}  // namespace

CStatsDlg::CStatsDlg(const DayTable& dayTable)
    : ModalDialog("IDD_STATS", "Statistics", {412, 374}), m_dayTable(dayTable) {
  auto* ok = Place(new QPushButton("OK", this), "IDOK", {180, 353, 50, 14});
  m_daysButton = Place(new QRadioButton("Days", this), "IDC_DAYS", {25, 15, 32, 10});
  m_monthsButton = Place(new QRadioButton("Months", this), "IDC_MONTHS", {93, 15, 39, 10});
  m_list = Place(new QTreeWidget(this), "IDC_STATS_LIST", {7, 32, 398, 311});

  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Neither radio button is a tab stop; each click rebuilds the rows.
  for (QRadioButton* button : {m_daysButton, m_monthsButton}) button->setFocusPolicy(Qt::ClickFocus);
  connect(m_daysButton, &QRadioButton::clicked, this, &CStatsDlg::OnDays);
  connect(m_monthsButton, &QRadioButton::clicked, this, &CStatsDlg::OnMonths);

  // A report list: flat rows selected whole, in the order given, never sorted.
  m_list->setRootIsDecorated(false);
  m_list->setItemsExpandable(false);
  m_list->setUniformRowHeights(true);
  m_list->setSortingEnabled(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->header()->setSectionsMovable(false);
  m_list->header()->setStretchLastSection(false);
  m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CStatsDlg::OnInitDialog() {
  ModalDialog::OnInitDialog();
  m_daysButton->setChecked(true);
  QStringList headings;
  for (const Column& column : kColumns) headings << column.heading;
  m_list->setHeaderLabels(headings);
  for (int index = 0; index < static_cast<int>(std::size(kColumns)); ++index) {
    m_list->setColumnWidth(index, kColumns[index].width);
  }
  FillDayRows();
}

void CStatsDlg::FillDayRows() { AppendRows(m_dayTable); }

void CStatsDlg::OnDays() {
  m_daysButton->setChecked(true);
  m_list->clear();
  FillDayRows();
}

void CStatsDlg::OnMonths() {
  m_monthsButton->setChecked(true);
  m_list->clear();
  AppendRows(MonthTotals(m_dayTable));
}

void CStatsDlg::AppendRows(const DayTable& rows) {
  QList<QTreeWidgetItem*> items;
  for (const DayTraffic& row : rows) {
    items.append(new QTreeWidgetItem({QString::fromStdString(row.date),
                                      QString::fromStdString(FormatBytes(row.downloaded)),
                                      QString::fromStdString(FormatBytes(row.uploaded))}));
  }
  m_list->addTopLevelItems(items);
}
