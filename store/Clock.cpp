#include "store/Clock.h"

#include <cstdio>
#include <ctime>

namespace flowtally::store {

std::optional<LocalDate> SystemClock::Today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return std::nullopt;
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string FormatDate(const LocalDate& date) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string FormatToday(const Clock& clock) { return FormatDate(clock.Today().value_or(LocalDate{})); }

}  // namespace flowtally::store
