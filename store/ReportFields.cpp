#include "store/ReportFields.h"

#include "store/ByteFormat.h"
#include "store/MonthTotals.h"

namespace flowtally::store {

std::vector<ReportField> ReportFields(const AccountRow& row, ReportView view) {
  const auto count = [](const char* name, double bytes) {
    return ReportField{name, FormatExactBytes(bytes), true};
  };
  if (view == ReportView::Days) {
    return {{RowKey(view), row.label}, count("downloaded", row.downloaded), count("uploaded", row.uploaded)};
  }
  std::optional<std::string> month;
  std::optional<std::string> first;
  std::optional<std::string> last;
  if (row.period) {
    month = MonthKey(*row.period);
    first = FormatDate(row.period->start);
    last = FormatDate(LastDayOf(*row.period));
  }
  return {{RowKey(view), month},
          {"label", row.label},
          {"first", first},
          {"last", last},
          count("downloaded", row.downloaded),
          count("uploaded", row.uploaded)};
}

}  // namespace flowtally::store
