#include <gtest/gtest.h>

#include "dialogs/ExportRows.h"
#include "store/MonthTotals.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::platform;

namespace fs = std::filesystem;

namespace {

const AccountRows kMonths = MonthTotals({{"2024-03-05", 734003000, 15728600}});

// The file dialog as the user answers it: the name it offered, and the path.
struct Chooser {
  QString answer;
  QString offered;
  SaveFileChooser Handler() {
    return [this](QWidget*, const QString& suggested) {
      offered = suggested;
      return answer;
    };
  }
};

TEST(ExportRowsTest, SavesTheShownViewWhereTheUserChose) {
  TempDir dir;
  MessageBoxRecorder boxes;
  Chooser chooser{QString::fromStdString((dir.path() / "march.csv").string()), {}};
  EXPECT_TRUE(ExportShownRows(nullptr, kMonths, ReportView::Months, chooser.Handler()));
  EXPECT_EQ(chooser.offered, "flowtally-months.csv");
  EXPECT_EQ(ReadWholeFile(dir.path() / "march.csv"),
            "month,label,first,last,downloaded,uploaded\n2024-03,March 2024,2024-03-01,2024-03-31,734003000,15728600\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ExportRowsTest, CancelWritesNothing) {
  MessageBoxRecorder boxes;
  Chooser chooser;
  EXPECT_FALSE(ExportShownRows(nullptr, kMonths, ReportView::Days, chooser.Handler()));
  EXPECT_EQ(chooser.offered, "flowtally-days.csv");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ExportRowsTest, AFailureSaysWhereAndWhy) {
  TempDir dir;
  MessageBoxRecorder boxes;
  const fs::path file = dir.path() / "gone" / "march.csv";
  Chooser chooser{QString::fromStdString(file.string()), {}};
  EXPECT_FALSE(ExportShownRows(nullptr, kMonths, ReportView::Months, chooser.Handler()));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Can't export the statistics to " + file.string() + ": No such file or directory");
  EXPECT_EQ(boxes.boxes[0].caption, "Export");
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Error);
}

}  // namespace
