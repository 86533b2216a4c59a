#pragma once

#include <optional>
#include <string>

namespace flowtally::store {

// Where the user left the meter window: its top-left corner on the desktop
// (screen pixels, negative left of or above the primary screen) and its
// width. Kept in flowtally.ini while "Remember position" is on.
struct MeterPlace {
  int x = 0;
  int y = 0;
  int width = 0;

  bool operator==(const MeterPlace&) const = default;
};

inline constexpr const char* kMeterXKey = "meterX";
inline constexpr const char* kMeterYKey = "meterY";
inline constexpr const char* kMeterWidthKey = "meterWidth";

// The place the three keys' texts give: whole decimal numbers, the width
// above 0; none when a key is missing or any one is bad.
std::optional<MeterPlace> MeterPlaceFromText(const std::optional<std::string>& x, const std::optional<std::string>& y,
                                             const std::optional<std::string>& width);

}  // namespace flowtally::store
