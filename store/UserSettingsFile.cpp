#include "store/UserSettingsFile.h"

#include <string>

#include "store/AtomicFile.h"
#include "store/IniText.h"
#include "store/ReadFile.h"
#include "util/Diagnostic.h"

namespace flowtally::store {

namespace {

// A key beyond the four a file has always held is written once it differs
// from its default or the file holds it already, so that a file of default
// settings keeps the four keys it always had.
std::string WithAddedValue(const std::string& text, const char* key, const std::string& value, bool isDefault) {
  if (isDefault && !GeneralValue(text, key)) return text;
  return WithGeneralValue(text, key, value);
}

}  // namespace

UserSettings ReadUserSettings(const std::filesystem::path& file) {
  const FileRead read = ReadDataFile(file);
  if (read.outcome == FileRead::Outcome::Unreadable) {
    util::WarnFailure("cannot read " + file.string() + ", the settings start from their defaults",
                      read.error.value());
  }
  if (read.outcome != FileRead::Outcome::Read) return {};
  return UserSettingsFromText({GeneralValue(read.bytes, kMonthStartDayKey),
                               GeneralValue(read.bytes, kMonthlyLimitBytesKey),
                               GeneralValue(read.bytes, kWarnPercentKey), GeneralValue(read.bytes, kCountIpv6Key),
                               GeneralValue(read.bytes, kRateUnitKey), GeneralValue(read.bytes, kUnitBaseKey),
                               GeneralValue(read.bytes, kRememberPositionKey)});
}

std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings) {
  const FileRead old = ReadDataFile(file);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  const UserSettingsText text = UserSettingsToText(settings);
  // In the order of the keys' names, as a new file lists them.
  std::string bytes = WithGeneralValue(old.bytes, kCountIpv6Key, *text.countIpv6);
  bytes = WithGeneralValue(bytes, kMonthStartDayKey, *text.monthStartDay);
  bytes = WithGeneralValue(bytes, kMonthlyLimitBytesKey, *text.monthlyLimitBytes);
  const Units defaults;
  bytes = WithAddedValue(bytes, kRateUnitKey, *text.rateUnit, settings.units.rate == defaults.rate);
  bytes = WithAddedValue(bytes, kUnitBaseKey, *text.unitBase, settings.units.base == defaults.base);
  bytes = WithAddedValue(bytes, kRememberPositionKey, *text.rememberPosition, !settings.rememberPosition);
  bytes = WithGeneralValue(bytes, kWarnPercentKey, *text.warnPercent);
  return ReplaceFileContents(file, bytes);
}

std::optional<MeterPlace> ReadMeterPlace(const std::filesystem::path& file) {
  // An unreadable file is said once, by ReadUserSettings at the same start.
  const FileRead read = ReadDataFile(file);
  if (read.outcome != FileRead::Outcome::Read) return std::nullopt;
  return MeterPlaceFromText(GeneralValue(read.bytes, kMeterXKey), GeneralValue(read.bytes, kMeterYKey),
                            GeneralValue(read.bytes, kMeterWidthKey));
}

std::error_code WriteMeterPlace(const std::filesystem::path& file, const MeterPlace& place) {
  const FileRead old = ReadDataFile(file);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  std::string bytes = WithGeneralValue(old.bytes, kMeterWidthKey, std::to_string(place.width));
  bytes = WithGeneralValue(bytes, kMeterXKey, std::to_string(place.x));
  bytes = WithGeneralValue(bytes, kMeterYKey, std::to_string(place.y));
  return ReplaceFileContents(file, bytes);
}

}  // namespace flowtally::store
