#pragma once

#include <QRadioButton>
#include <QTreeWidget>

#include "dialogs/ModalDialog.h"
#include "store/DayTraffic.h"

// The Statistics dialog: the daily account as a list of days or of months.
// It only reads `dayTable`, and only when it opens and when "Days" or
// "Months" is clicked. Run it as: CStatsDlg dialog(g_dayTable); dialog.exec();
class CStatsDlg : public ModalDialog {
  Q_OBJECT

 public:
  explicit CStatsDlg(const DayTable& dayTable);

  // Appends one row per day of the table, in table order.
  void FillDayRows();
  // The "Days" and "Months" clicks: check that button and rebuild the rows.
  void OnDays();
  void OnMonths();

  // Three columns: "Date", "Downloaded", "Uploaded".
  QTreeWidget* m_list = nullptr;

 protected:
  void OnInitDialog() override;

 private:
  void AppendRows(const DayTable& rows);

  const DayTable& m_dayTable;
  QRadioButton* m_daysButton = nullptr;
  QRadioButton* m_monthsButton = nullptr;
};
