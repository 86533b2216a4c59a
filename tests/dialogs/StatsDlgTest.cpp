#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/StatsDlg.h"
#include "support/ProcessEventsUntil.h"
#include "support/TempDir.h"

using namespace flowtally;
using namespace flowtally::store;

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
  EXPECT_STREQ(dialog.metaObject()->className(), "flowtally::CStatsDlg");
  EXPECT_EQ(dialog.windowTitle(), "Statistics");
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  const DialogUnits units(dialog.logicalDpiX(), dialog.logicalDpiY());
  EXPECT_EQ(dialog.size(), units.ToPixels(QSize(412, 374)));
  EXPECT_EQ(dialog.m_list->geometry(), units.ToPixels(QRect(7, 32, 398, 311)));
  EXPECT_EQ(Find<QPushButton>(dialog, "IDOK")->text(), "OK");
  // The designed texts, reachable with Alt and their first letter.
  EXPECT_EQ(Find<QRadioButton>(dialog, "IDC_DAYS")->text(), "&Days");
  EXPECT_EQ(Find<QRadioButton>(dialog, "IDC_MONTHS")->text(), "&Months");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(dialog, "IDC_MONTHS")->isChecked());
  EXPECT_TRUE(ClippedTexts(dialog).empty()) << ::testing::PrintToString(ClippedTexts(dialog));
  // The radio buttons are no tab stops; the controls added beside the
  // designed ones follow them.
  EXPECT_EQ(TabOrder(dialog), (std::vector<std::string>{"IDOK", "IDC_STATS_LIST", "IDC_EXPORT"}));
  EXPECT_EQ(Find<QCheckBox>(dialog, "IDC_CHART")->text(), "&Chart");
  EXPECT_EQ(Find<QCheckBox>(dialog, "IDC_CHART")->geometry(), units.ToPixels(QRect(161, 15, 40, 10)));
  EXPECT_FALSE(Find<QCheckBox>(dialog, "IDC_CHART")->isChecked());
  EXPECT_EQ(Find<QPushButton>(dialog, "IDC_EXPORT")->text(), "&Export...");
  EXPECT_EQ(Find<QPushButton>(dialog, "IDC_EXPORT")->geometry(), units.ToPixels(QRect(355, 353, 50, 14)));
  EXPECT_TRUE(dialog.m_list->isVisible());
  EXPECT_FALSE(dialog.m_chart->isVisible());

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
                                 {"2024-3-6", "0 bytes", "2.00 Gbytes"},
                                 {"Total", "701.94 Mbytes", "2.02 Gbytes"}}));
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
                                 {"", "300 bytes", "11 bytes"},
                                 {"Total", "4.30 Kbytes", "21 bytes"}}));
  Click(dialog, "IDC_DAYS");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  EXPECT_EQ(Shown(dialog).size(), table.size() + 1);
  EXPECT_EQ(Shown(dialog)[2], (std::vector<std::string>{"2010-01-20", "1.00 Kbytes", "3 bytes"}));
}

// With a billing day the months are its periods, named by their first and
// last day in a column wide enough for them; the days keep the designed
// column. Byte counts are in the units chosen.
TEST(StatsDlgTest, BillingMonthsInTheChosenUnits) {
  const DayTable table = {{"2024-12-24", 1500, 1}, {"2024-12-25", 1000000, 0}, {"2025-01-24", 999, 0}};
  UserSettings settings;
  settings.monthStartDay = 25;
  settings.units.base = UnitBase::Decimal;
  CStatsDlg dialog(table, settings);
  dialog.show();
  EXPECT_EQ(Shown(dialog)[0], (std::vector<std::string>{"2024-12-24", "1.50 kB", "1 bytes"}));
  Click(dialog, "IDC_MONTHS");
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-11-25 to 2024-12-24", "1.50 kB", "1 bytes"},
                                 {"2024-12-25 to 2025-01-24", "1.00 MB", "0 bytes"},
                                 {"Total", "1.00 MB", "1 bytes"}}));
  const int needed = dialog.m_list->fontMetrics().horizontalAdvance("2024-12-25 to 2025-01-24");
  EXPECT_GT(dialog.m_list->columnWidth(0), needed);
  Click(dialog, "IDC_DAYS");
  EXPECT_EQ(dialog.m_list->columnWidth(0), 120);
}

TEST(StatsDlgTest, RowsChangeOnlyWhenAButtonIsClicked) {
  DayTable table = {{"2024-03-05", 100, 0}};
  CStatsDlg dialog(table);
  dialog.show();
  table[0].downloaded = 200;  // the meter folds traffic while the dialog is open
  table.push_back({"2024-03-06", 5, 0});
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-03-05", "100 bytes", "0 bytes"}, {"Total", "100 bytes", "0 bytes"}}));
  Click(dialog, "IDC_DAYS");  // clicking the checked button rebuilds too
  EXPECT_EQ(Shown(dialog), (Rows{{"2024-03-05", "200 bytes", "0 bytes"},
                                 {"2024-03-06", "5 bytes", "0 bytes"},
                                 {"Total", "205 bytes", "0 bytes"}}));
  Click(dialog, "IDC_MONTHS");
  EXPECT_EQ(Shown(dialog), (Rows{{"March 2024", "205 bytes", "0 bytes"}, {"Total", "205 bytes", "0 bytes"}}));
}

TEST(StatsDlgTest, EmptyTableGivesEmptyListInBothViews) {
  const DayTable table;
  CStatsDlg dialog(table);
  dialog.show();
  EXPECT_TRUE(Shown(dialog).empty());
  Click(dialog, "IDC_MONTHS");
  EXPECT_TRUE(Shown(dialog).empty());
}

// Twenty years of days, as a long-running meter has them.
DayTable Days(int count) {
  DayTable days;
  for (int day = 0; day < count; ++day) days.push_back({"day " + std::to_string(day), 1048576.0 * day, 1024});
  return days;
}

TEST(StatsDlgTest, OpensScrolledToTheNewestRowAndTheTotal) {
  const DayTable table = Days(7300);
  CStatsDlg dialog(table);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QScrollBar* bar = dialog.m_list->verticalScrollBar();
  ASSERT_TRUE(ProcessEventsUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
  const QRect shown = dialog.m_list->viewport()->rect();
  for (const int row : {7299, 7300}) {  // the newest day and the total
    EXPECT_TRUE(shown.contains(dialog.m_list->visualRect(dialog.m_rows.index(row, 0)))) << row;
  }
  // Months open at their newest too.
  Click(dialog, "IDC_MONTHS");
  EXPECT_EQ(Shown(dialog).size(), 2u);
}

TEST(StatsDlgTest, AltAndTheFirstLetterChooseTheView) {
  const DayTable table = {{"2024-03-05", 1, 2}, {"2024-03-06", 3, 4}};
  CStatsDlg dialog(table);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Shown(dialog).size() == 2; })) << "one month and the total";
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_MONTHS")->isChecked());
  QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Shown(dialog).size() == 3; }));
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DAYS")->isChecked());
  QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(ProcessEventsUntil([&] { return dialog.m_chart->isVisible(); }));
}

TEST(StatsDlgTest, TheChartShowsTheRowsOfTheViewWithoutTheirTotal) {
  const DayTable table = {{"2024-03-05", 100, 10}, {"2024-04-01", 50, 5}, {"2024-03-20", 25, 1}};
  CStatsDlg dialog(table);
  dialog.show();
  Find<QCheckBox>(dialog, "IDC_CHART")->click();
  EXPECT_FALSE(dialog.m_list->isVisible());
  EXPECT_TRUE(dialog.m_chart->isVisible());
  EXPECT_EQ(dialog.m_chart->geometry(), dialog.m_list->geometry());
  EXPECT_EQ(dialog.m_chart->Chart()->Rows().size(), 3u);
  Click(dialog, "IDC_MONTHS");
  ASSERT_EQ(dialog.m_chart->Chart()->Rows().size(), 2u);
  EXPECT_EQ(dialog.m_chart->Chart()->Rows()[0].label, "March 2024");
  EXPECT_EQ(dialog.m_chart->Chart()->Rows()[0].downloaded, 125);
  EXPECT_TRUE(dialog.m_chart->isVisible()) << "the view stays a chart";
  Find<QCheckBox>(dialog, "IDC_CHART")->click();
  EXPECT_TRUE(dialog.m_list->isVisible());
  EXPECT_FALSE(dialog.m_chart->isVisible());
}

TEST(StatsDlgTest, ExportSavesTheRowsShownWithoutTheirTotal) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "months.csv";
  const DayTable table = {{"2024-03-05", 100, 10}, {"2024-04-01", 50, 5}, {"2024-03-20", 25, 1}};
  CStatsDlg dialog(table, {}, [&](QWidget* parent, const QString&) {
    EXPECT_EQ(parent, &dialog);
    return QString::fromStdString(file.string());
  });
  dialog.show();
  Click(dialog, "IDC_MONTHS");
  Find<QPushButton>(dialog, "IDC_EXPORT")->click();
  EXPECT_EQ(ReadWholeFile(file),
            "month,label,first,last,downloaded,uploaded\n2024-03,March 2024,2024-03-01,2024-03-31,125,11\n"
            "2024-04,April 2024,2024-04-01,2024-04-30,50,5\n");
  Click(dialog, "IDC_DAYS");
  Find<QPushButton>(dialog, "IDC_EXPORT")->click();
  EXPECT_EQ(ReadWholeFile(file),
            "date,downloaded,uploaded\n2024-03-05,100,10\n2024-04-01,50,5\n2024-03-20,25,1\n");
}

TEST(StatsDlgTest, OkCloses) {
  const DayTable table;
  CStatsDlg dialog(table);
  dialog.show();
  Find<QPushButton>(dialog, "IDOK")->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
