#include "dialogs/StatsDlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <iterator>

#include "store/MonthTotals.h"

CStatsDlg::CStatsDlg(const DayTable& dayTable)
    : ModalDialog("IDD_STATS", "Statistics", {412, 374}), m_dayTable(dayTable) {
  auto* ok = Place(new QPushButton("OK", this), "IDOK", {180, 353, 50, 14});
  m_daysButton = Place(new QRadioButton("Days", this), "IDC_DAYS", {25, 15, 32, 10});
  m_monthsButton = Place(new QRadioButton("Months", this), "IDC_MONTHS", {93, 15, 39, 10});
  m_list = Place(new QTableView(this), "IDC_STATS_LIST", {7, 32, 398, 311});

  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Neither radio button is a tab stop; each click rebuilds the rows.
  for (QRadioButton* button : {m_daysButton, m_monthsButton}) button->setFocusPolicy(Qt::ClickFocus);
  connect(m_daysButton, &QRadioButton::clicked, this, &CStatsDlg::OnDays);
  connect(m_monthsButton, &QRadioButton::clicked, this, &CStatsDlg::OnMonths);

  // A report list: plain rows of one height without a grid or row numbers,
  // selected whole, in the order given, never sorted.
  m_list->setModel(&m_rows);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
  m_list->setSortingEnabled(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->horizontalHeader()->setSectionsMovable(false);
  m_list->horizontalHeader()->setStretchLastSection(false);
  m_list->horizontalHeader()->setHighlightSections(false);
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CStatsDlg::OnInitDialog() {
  ModalDialog::OnInitDialog();
  m_daysButton->setChecked(true);
  for (int index = 0; index < static_cast<int>(std::size(kStatsDlgColumns)); ++index) {
    m_list->setColumnWidth(index, kStatsDlgColumns[index].width);
  }
  FillDayRows();
}

void CStatsDlg::FillDayRows() { m_rows.SetRows(m_dayTable); }

void CStatsDlg::OnDays() {
  m_daysButton->setChecked(true);
  FillDayRows();
}

void CStatsDlg::OnMonths() {
  m_monthsButton->setChecked(true);
  m_rows.SetRows(MonthTotals(m_dayTable));
}
