#include "store/MeterPlace.h"

#include <charconv>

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

}  // namespace

std::optional<MeterPlace> MeterPlaceFromText(const std::optional<std::string>& x, const std::optional<std::string>& y,
                                             const std::optional<std::string>& width) {
  const std::optional<int> left = ReadInt(x);
  const std::optional<int> top = ReadInt(y);
  const std::optional<int> wide = ReadInt(width);
  if (!left || !top || !wide || *wide <= 0) return std::nullopt;
  return MeterPlace{*left, *top, *wide};
}

}  // namespace flowtally::store
