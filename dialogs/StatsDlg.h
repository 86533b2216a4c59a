#pragma once

#include <QRadioButton>
#include <QTableView>

#include "dialogs/ModalDialog.h"
#include "dialogs/StatsDlgRows.h"
#include "store/DayTraffic.h"

// The Statistics dialog: the daily account as a list of days or of months.
// It only reads `dayTable`, and only when it opens and when "Days" or
// "Months" is clicked. Run it as: CStatsDlg dialog(g_dayTable); dialog.exec();
class CStatsDlg : public ModalDialog {
  Q_OBJECT

 public:
  explicit CStatsDlg(const DayTable& dayTable);

  // One row per day of the table, in table order.
  void FillDayRows();
  // The "Days" and "Months" clicks: check that button and rebuild the rows.
  void OnDays();
  void OnMonths();

  // Three columns: "Date", "Downloaded", "Uploaded"; the rows are m_rows.
  QTableView* m_list = nullptr;
  StatsDlgRows m_rows;

 protected:
  void OnInitDialog() override;

 private:
  const DayTable& m_dayTable;
  QRadioButton* m_daysButton = nullptr;
  QRadioButton* m_monthsButton = nullptr;
};
