#include "dialogs/StatsDlg.h"

#include <QHeaderView>
#include <QPushButton>
#include "dialogs/DialogLocale.h"
#include "store/MonthTotals.h"
#include "store/StatsList.h"

namespace flowtally {

using namespace flowtally::store;

CStatsDlg::CStatsDlg(const DayTable& dayTable, const UserSettings& settings, SaveFileChooser chooseFile)
    : ModalDialog("IDD_STATS", tr("Statistics"), {412, 374}),
      m_dayTable(dayTable),
      m_settings(settings),
      m_chooseFile(std::move(chooseFile)) {
  auto* ok = Place(new QPushButton(tr("OK"), this), "IDOK", {180, 353, 50, 14});
  // The mnemonics reach the buttons from the keyboard; they stay no tab stops.
  m_daysButton = Place(new QRadioButton(tr("&Days"), this), "IDC_DAYS", {25, 15, 32, 10});
  m_monthsButton = Place(new QRadioButton(tr("&Months"), this), "IDC_MONTHS", {93, 15, 39, 10});
  m_list = Place(new QTableView(this), "IDC_STATS_LIST", {7, 32, 398, 311});
  // Beside the designed controls: the chart in the list's place, and export.
  m_chartBox = Place(new QCheckBox(tr("&Chart"), this), "IDC_CHART", {161, 15, 40, 10});
  auto* exportButton = Place(new QPushButton(tr("&Export..."), this), "IDC_EXPORT", {355, 353, 50, 14});
  m_chart = Place(new ChartView(this), "IDC_STATS_CHART", {7, 32, 398, 311});
  m_chart->hide();
  m_chartBox->setFocusPolicy(Qt::ClickFocus);
  connect(m_chartBox, &QCheckBox::toggled, this, &CStatsDlg::OnChart);
  connect(exportButton, &QPushButton::clicked, this, &CStatsDlg::OnExport);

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
  for (int index = 0; index < kStatsColumnCount; ++index) m_list->setColumnWidth(index, kStatsColumns[index].width);
  FillDayRows();
}

void CStatsDlg::FillDayRows() { ShowRows(DayRows(m_dayTable), ReportView::Days); }

void CStatsDlg::OnDays() {
  m_daysButton->setChecked(true);
  FillDayRows();
}

void CStatsDlg::OnMonths() {
  m_monthsButton->setChecked(true);
  ShowRows(MonthTotals(m_dayTable, m_settings.monthStartDay), ReportView::Months);
}

void CStatsDlg::OnChart(bool shown) {
  m_list->setVisible(!shown);
  m_chart->setVisible(shown);
}

void CStatsDlg::OnExport() { ExportShownRows(this, *m_shown, m_shownView, m_chooseFile); }

void CStatsDlg::ShowRows(AccountRows rows, ReportView view) {
  m_shown = std::make_shared<const AccountRows>(std::move(rows));
  m_shownView = view;
  const UnitBase base = m_settings.units.base;
  m_chart->SetRows(m_shown, base);
  m_rows.SetRows(m_shown, base);
  m_list->setColumnWidth(0,
                         StatsDateColumnWidth(*m_shown, view, m_settings.monthStartDay, [this](const AccountRow& row) {
                           return m_list->fontMetrics().horizontalAdvance(DialogRowLabel(row));
                         }));
  // Once the list knows its height: the newest rows and the total in sight.
  QMetaObject::invokeMethod(m_list, &QTableView::scrollToBottom, Qt::QueuedConnection);
}

}  // namespace flowtally
