#include <gtest/gtest.h>

#include "store/StatsExport.h"
#include "store/StatsList.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace {

SharedRows Shared(AccountRows rows) { return std::make_shared<const AccountRows>(std::move(rows)); }

std::vector<std::string> Cells(const StatsList& list) {
  std::vector<std::string> cells;
  for (std::size_t row = 0; row < list.RowCount(); ++row) {
    for (int column = 0; column < kStatsColumnCount; ++column) cells.push_back(list.CellText(row, column));
  }
  return cells;
}

TEST(StatsListTest, TheRowsThenTheirTotalInTheChosenUnits) {
  StatsList list;
  EXPECT_EQ(list.RowCount(), 0u) << "no rows, no total";
  list.SetRows(Shared({{"2024-03-05", 1536, 100, {}}, {"2024-03-06", 512, 924, {}}}));
  EXPECT_EQ(Cells(list), (std::vector<std::string>{"2024-03-05", "1.50 Kbytes", "100 bytes", "2024-03-06",
                                                   "512 bytes", "924 bytes", "Total", "2.00 Kbytes", "1.00 Kbytes"}));
  list.SetRows(Shared({{"2024-03-05", 1500, 999, {}}}), UnitBase::Decimal);
  EXPECT_EQ(Cells(list),
            (std::vector<std::string>{"2024-03-05", "1.50 kB", "999 bytes", "Total", "1.50 kB", "999 bytes"}));
  list.SetRows(Shared({}));
  EXPECT_EQ(list.RowCount(), 0u);
}

// The failure names the file as the user chose it, also outside ASCII, where
// Windows' narrow path names would lose or refuse it.
TEST(StatsExportTest, AFailureNamesTheFileInUtf8) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / std::filesystem::path(u8"M\u00e4rz") / "export.csv";
  const std::optional<std::string> failure = ExportStatistics(file, {{"2024-03-05", 1, 2, {}}}, ReportView::Days);
  ASSERT_TRUE(failure.has_value());
  const std::u8string name = file.u8string();
  EXPECT_EQ(failure->rfind("Can't export the statistics to " + std::string(name.begin(), name.end()) + ": ", 0), 0u)
      << *failure;
  EXPECT_EQ(ExportFileName(ReportView::Months), "flowtally-months.csv");
}

}  // namespace
