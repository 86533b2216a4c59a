#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace flowtally::store {

inline constexpr std::size_t kMaxDateLength = 51;

// One calendar day's totals in bytes. Doubles hold whole byte counts exactly.
struct DayTraffic {
  std::string date;  // year-month-day as FormatToday writes it; at most 51 chars
  double downloaded = 0;
  double uploaded = 0;
};

// The daily account in insertion order: the file's records first, then the
// days that folds appended. Never sorted, dates not made unique.
using DayTable = std::vector<DayTraffic>;

extern DayTable g_dayTable;

}  // namespace flowtally::store
