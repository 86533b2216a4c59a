#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/AccountReport.h"

namespace flowtally::store {

// One value of a row as the csv and the json write it.
struct ReportField {
  const char* name;
  std::optional<std::string> text;  // none: the row has no such value
  bool isNumber = false;            // an exact byte count, written unquoted
};

// The values of a row, in column order; the header names the same fields for
// every row of a view.
std::vector<ReportField> ReportFields(const AccountRow& row, ReportView view);

}  // namespace flowtally::store
