#pragma once

#include <ctime>
#include <optional>

#include "store/Clock.h"

using namespace flowtally::store;

// A clock whose time is a count of seconds that the test moves on or sets
// back. Dates are taken in UTC, so no time zone of the machine shifts them.
class SimulatedClock : public Clock {
 public:
  std::time_t now = 0;
  // Today() gives no date, as when the system cannot tell the local time.
  bool withoutDate = false;

  explicit SimulatedClock(std::time_t start) : now(start) {}
  std::optional<LocalDate> Today() const override {
    if (withoutDate) return std::nullopt;
    std::tm date{};
    if (gmtime_r(&now, &date) == nullptr) return std::nullopt;
    return LocalDate{date.tm_year + 1900, date.tm_mon + 1, date.tm_mday};
  }
};

inline constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

// The first second of a day.
inline std::time_t StartOfDay(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return timegm(&date);
}
