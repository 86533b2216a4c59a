#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "dialogs/ChartView.h"
#include "dialogs/ExportRows.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/StatsDlgRows.h"
#include "store/AccountReport.h"
#include "store/AccountRow.h"
#include "store/DayTraffic.h"
#include "store/UserSettings.h"

namespace flowtally {

// The Statistics dialog: the daily account as a list of days or of months.
// It only reads `dayTable`, and only when it opens and when "Days" or
// "Months" is clicked. Run it as:
//   CStatsDlg dialog(g_dayTable, settings); dialog.exec();
// With a billing day other than 1 in `settings` the months are its billing
// periods; the byte counts are in its units.
// Beside the designed controls: a last row "Total" under the rows, "Chart"
// (the same rows as bars instead of the list) and "Export..." (the rows shown
// as a CSV file, saved where `chooseFile` says).
class CStatsDlg : public ModalDialog {
  Q_OBJECT

 public:
  explicit CStatsDlg(const store::DayTable& dayTable, const store::UserSettings& settings = {},
                     SaveFileChooser chooseFile = AskForCsvFile);

  // One row per day of the table, in table order.
  void FillDayRows();
  // The "Days" and "Months" clicks: check that button and rebuild the rows.
  void OnDays();
  void OnMonths();
  // "Chart" on: the chart in the list's place; off: the list again.
  void OnChart(bool shown);
  // "Export...": the rows shown, without their total, as CSV.
  void OnExport();

  // Three columns: "Date", "Downloaded", "Uploaded"; the rows are m_rows.
  QTableView* m_list = nullptr;
  StatsDlgRows m_rows;
  ChartView* m_chart = nullptr;

 protected:
  void OnInitDialog() override;

 private:
  const store::DayTable& m_dayTable;
  store::UserSettings m_settings;
  QRadioButton* m_daysButton = nullptr;
  QRadioButton* m_monthsButton = nullptr;
  QCheckBox* m_chartBox = nullptr;
  SaveFileChooser m_chooseFile;
  // What the list and the chart show, and whether those are days or months.
  store::SharedRows m_shown = std::make_shared<const store::AccountRows>();
  store::ReportView m_shownView = store::ReportView::Days;

  void ShowRows(store::AccountRows rows, store::ReportView view);
};

}  // namespace flowtally
