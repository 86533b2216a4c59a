#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/StatsDlg.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The list as the user reads it, row by row.
Rows Shown(const CStatsDlg& dialog) {
  const QAbstractItemModel& model = *dialog.m_list->model();
  Rows rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    std::vector<std::string> texts;
    for (int column = 0; column < model.columnCount(); ++column) {
      texts.push_back(model.index(row, column).data().toString().toStdString());
    }
    rows.push_back(texts);
  }
  return rows;
}

void Click(CStatsDlg& dialog, const char* id) { Find<QRadioButton>(dialog, id)->click(); }

TEST(StatsDlgTest, BuiltFromItsTemplate) {
  const DayTable table;
  CStatsDlg dialog(table);
  dialog.show();
  EXPECT_EQ(dialog.objectName(), "IDD_STATS");
  EXPECT_STREQ(dialog.metaObject()->className(), "CStatsDlg");
  EXPECT_EQ(dialog.windowTitle(), "Statistics");
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  const DialogUnits units(dialog.logicalDpiX(), dialog.logicalDpiY());
  EXPECT_EQ(dialog.size(), units.ToPixels(QSize(412, 374)));
  EXPECT_EQ(dialog.m_list->geometry(), units.ToPixels(QRect(7, 32, 398, 311)));
  EXPECT_EQ(Find<QPushButton>(dialog, "IDOK")->text(), "OK");
  EXPECT_EQ(Find<QRadioButton>(dialog, "IDC_DAYS")->text(), "Days");
  EXPECT_EQ(Find<QRadioButton>(dialog, "IDC_MONTHS")->text(), "Months");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(dialog, "IDC_MONTHS")->isChecked());
  EXPECT_TRUE(ClippedTexts(dialog).empty()) << ::testing::PrintToString(ClippedTexts(dialog));
  // The radio buttons are no tab stops.
  EXPECT_EQ(TabOrder(dialog), (std::vector<std::string>{"IDOK", "IDC_STATS_LIST"}));

  ASSERT_EQ(dialog.m_list, Find<QTableView>(dialog, "IDC_STATS_LIST"));
  const QAbstractItemModel& model = *dialog.m_list->model();
  ASSERT_EQ(model.columnCount(), 3);
  const std::pair<const char*, int> columns[] = {{"Date", 120}, {"Downloaded", 150}, {"Uploaded", 150}};
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), columns[column].first);
    EXPECT_EQ(dialog.m_list->columnWidth(column), columns[column].second);
  }
  EXPECT_TRUE(dialog.m_list->horizontalHeader()->defaultAlignment() & Qt::AlignLeft);
  EXPECT_FALSE(dialog.m_list->isSortingEnabled());
  EXPECT_EQ(dialog.m_list->selectionBehavior(), QAbstractItemView::SelectRows);
  // A plain list: no row numbers, no grid.
  EXPECT_FALSE(dialog.m_list->verticalHeader()->isVisible());
  EXPECT_FALSE(dialog.m_list->showGrid());
}

TEST(StatsDlgTest, DayViewShowsEveryRecordInTableOrder) {
  const DayTable table = {{"2024-03-05", 987654, 5242880},
                          {"2024-03-04", 734003200, 15728640},
                          {"2024-03-05", 1048575, 1023},
                          {"2024-3-6", 0, 2147483648.0}};
  CStatsDlg dialog(table);
  dialog.show();
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-03-05", "964.51 Kbytes", "5.00 Mbytes"},
                                 {"2024-03-04", "700.00 Mbytes", "15.00 Mbytes"},
                                 {"2024-03-05", "1024.00 Kbytes", "1023 bytes"},
                                 {"2024-3-6", "0 bytes", "2.00 Gbytes"}}));
}

TEST(StatsDlgTest, MonthViewMergesMonthsAndDaysBringsTheDaysBack) {
  const DayTable table = {{"2010-01-05", 1024, 1},
                          {"2010-02-01", 2048, 2},
                          {"2010-01-20", 1024, 3},
                          {"2011-01-01", 10, 4},
                          {"2010-13-01", 100, 5},
                          {"garbage", 200, 6}};
  CStatsDlg dialog(table);
  dialog.show();
  Click(dialog, "IDC_MONTHS");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_MONTHS")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  EXPECT_EQ(Shown(dialog), (Rows{{"January 2010", "2.00 Kbytes", "4 bytes"},
                                 {"February 2010", "2.00 Kbytes", "2 bytes"},
                                 {"January 2011", "10 bytes", "4 bytes"},
                                 {"", "300 bytes", "11 bytes"}}));
  Click(dialog, "IDC_DAYS");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  EXPECT_EQ(Shown(dialog).size(), table.size());
  EXPECT_EQ(Shown(dialog)[2], (std::vector<std::string>{"2010-01-20", "1.00 Kbytes", "3 bytes"}));
}

TEST(StatsDlgTest, RowsChangeOnlyWhenAButtonIsClicked) {
  DayTable table = {{"2024-03-05", 100, 0}};
  CStatsDlg dialog(table);
  dialog.show();
  table[0].downloaded = 200;  // the meter folds traffic while the dialog is open
  table.push_back({"2024-03-06", 5, 0});
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-03-05", "100 bytes", "0 bytes"}}));
  Click(dialog, "IDC_DAYS");  // clicking the checked button rebuilds too
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-03-05", "200 bytes", "0 bytes"}, {"2024-03-06", "5 bytes", "0 bytes"}}));
  Click(dialog, "IDC_MONTHS");
  EXPECT_EQ(Shown(dialog), (Rows{{"March 2024", "205 bytes", "0 bytes"}}));
}

TEST(StatsDlgTest, EmptyTableGivesEmptyListInBothViews) {
  const DayTable table;
  CStatsDlg dialog(table);
  dialog.show();
  EXPECT_TRUE(Shown(dialog).empty());
  Click(dialog, "IDC_MONTHS");
  EXPECT_TRUE(Shown(dialog).empty());
}

TEST(StatsDlgTest, OkCloses) {
  const DayTable table;
  CStatsDlg dialog(table);
  dialog.show();
  Find<QPushButton>(dialog, "IDOK")->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
