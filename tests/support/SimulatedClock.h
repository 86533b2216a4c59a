#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "store/Clock.h"

using namespace flowtally::store;

// A clock whose time is a count of seconds that the test moves on or sets
// back. Dates are taken in UTC, so no time zone of the machine shifts them,
// and computed here: Windows' C run-time knows no year after 3000.
class SimulatedClock : public Clock {
 public:
  std::time_t now = 0;
  // Today() gives no date, as when the system cannot tell the local time.
  bool withoutDate = false;

  explicit SimulatedClock(std::time_t start) : now(start) {}
  std::optional<LocalDate> Today() const override {
    if (withoutDate) return std::nullopt;
    const std::chrono::year_month_day date{
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{now}})};
    return LocalDate{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day()))};
  }
};

inline constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

// The first second of a day.
inline std::time_t StartOfDay(int year, int month, int day) {
  const std::chrono::sys_days date = std::chrono::year{year} / static_cast<unsigned>(month) /
                                     static_cast<unsigned>(day);
  return static_cast<std::time_t>(std::chrono::sys_seconds{date}.time_since_epoch().count());
}
