#pragma once

#include <compare>
#include <optional>
#include <string>

namespace flowtally::store {

struct LocalDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;

  auto operator<=>(const LocalDate&) const = default;
};

// Today's local date; tests set it for midnight and clock-set-back cases.
class Clock {
 public:
  virtual ~Clock() = default;
  // Empty when the local time cannot be determined.
  virtual std::optional<LocalDate> Today() const = 0;
};

class SystemClock : public Clock {
 public:
  std::optional<LocalDate> Today() const override;
};

// "%d-%02d-%02d": 2024-03-05.
std::string FormatDate(const LocalDate& date);
// FormatDate of today's date; "0-00-00" when there is none.
std::string FormatToday(const Clock& clock);

}  // namespace flowtally::store
