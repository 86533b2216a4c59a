#include "store/UserSettings.h"

#include <charconv>

namespace flowtally::store {

namespace {

// A whole decimal number without sign, fill or other text, as the file
// writes it; anything else is a bad value.
std::optional<uint64_t> ReadUnsigned(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  uint64_t value = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int ReadInRange(const std::optional<std::string>& text, int lowest, int highest, int fallback) {
  const std::optional<uint64_t> value = ReadUnsigned(text);
  if (!value || *value < static_cast<uint64_t>(lowest) || *value > static_cast<uint64_t>(highest)) {
    return fallback;
  }
  return static_cast<int>(*value);
}

std::optional<bool> ReadFlag(const std::optional<std::string>& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

UserSettings UserSettingsFromText(const UserSettingsText& text) {
  const UserSettings defaults;
  UserSettings settings;
  settings.monthStartDay = ReadInRange(text.monthStartDay, 1, 28, defaults.monthStartDay);
  settings.monthlyLimitBytes = ReadUnsigned(text.monthlyLimitBytes).value_or(defaults.monthlyLimitBytes);
  settings.warnPercent = ReadInRange(text.warnPercent, 1, 100, defaults.warnPercent);
  settings.countIpv6 = ReadFlag(text.countIpv6).value_or(defaults.countIpv6);
  return settings;
}

UserSettingsText UserSettingsToText(const UserSettings& settings) {
  return {std::to_string(settings.monthStartDay), std::to_string(settings.monthlyLimitBytes),
          std::to_string(settings.warnPercent), settings.countIpv6 ? "true" : "false"};
}

}  // namespace flowtally::store
