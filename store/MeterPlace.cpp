#include "store/MeterPlace.h"

#include <charconv>
#include <limits>

namespace flowtally::store {

namespace {

std::optional<int> ReadInt(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  int value = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The number a key's text gives, when it is one of at least `lowest`; else
// none, and a text there is refused.
std::optional<int> ReadOrRefuse(const char* key, const std::optional<std::string>& text, int lowest, const char* why,
                                RefusedSettings& refused) {
  const std::optional<int> value = ReadInt(text);
  if (value && *value >= lowest) return value;
  if (text) refused.push_back({key, *text, why});
  return std::nullopt;
}

constexpr int kAnyInt = std::numeric_limits<int>::min();

}  // namespace

std::optional<MeterPlace> MeterPlaceFromText(const std::optional<std::string>& x, const std::optional<std::string>& y,
                                             const std::optional<std::string>& width, RefusedSettings& refused) {
  const char* const notPixels = "not a whole number of pixels";
  const std::optional<int> left = ReadOrRefuse(kMeterXKey, x, kAnyInt, notPixels, refused);
  const std::optional<int> top = ReadOrRefuse(kMeterYKey, y, kAnyInt, notPixels, refused);
  const std::optional<int> wide = ReadOrRefuse(kMeterWidthKey, width, 1, "not a width in pixels above 0", refused);
  if (!left || !top || !wide) return std::nullopt;
  return MeterPlace{*left, *top, *wide};
}

}  // namespace flowtally::store
