#include "store/UserSettingsFile.h"

#include <string>
#include <vector>

#include "store/AtomicFile.h"
#include "store/IniText.h"
#include "store/ReadFile.h"
#include "util/Diagnostic.h"

namespace flowtally::store {

namespace {

struct KeyValue {
  std::string_view key;
  std::string_view value;
  // A key beyond the four a file has always held is written once it differs
  // from its default or the file holds it already, so that a file of default
  // settings keeps the four keys it always had.
  bool leftOutWhileMissing = false;
};

// The file with each key set to its value, written over it; a file that
// cannot be read whole is left as it is.
std::error_code Rewrite(const std::filesystem::path& file, const std::vector<KeyValue>& values) {
  const FileRead old = ReadDataFile(file, kMaxUserSettingsFileSize);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  std::string bytes = old.bytes;
  for (const KeyValue& value : values) {
    if (value.leftOutWhileMissing && !GeneralValue(bytes, value.key)) continue;
    bytes = WithGeneralValue(bytes, value.key, value.value);
  }
  // The next start would refuse it, and nothing would write it again.
  if (bytes.size() > kMaxUserSettingsFileSize) return std::make_error_code(std::errc::file_too_large);
  return ReplaceFileContents(file, bytes);
}

// Each refused value in one line, with what comes of it.
void SayRefused(const std::filesystem::path& file, const RefusedSettings& refused, const std::string& outcome) {
  for (const RefusedSetting& value : refused) {
    util::Warn(file.string() + ": " + value.key + "=" + ShownValue(value, 40) + " is refused, " + value.why + ": " +
               outcome);
  }
}

}  // namespace

UserSettingsRead ReadUserSettings(const std::filesystem::path& file) {
  const FileRead read = ReadDataFile(file, kMaxUserSettingsFileSize);
  if (read.outcome == FileRead::Outcome::Unreadable) {
    util::WarnFailure(read.error == std::errc::file_too_large
                          ? file.string() + " is refused, a settings file is at most 1 MiB: the settings start from "
                                            "their defaults and the file is never written over"
                          : "cannot read " + file.string() + ", the settings start from their defaults",
                      read.error.value());
  }
  if (read.outcome != FileRead::Outcome::Read) return {};
  UserSettingsRead result;
  result.settings = UserSettingsFromText({GeneralValue(read.bytes, kMonthStartDayKey),
                                          GeneralValue(read.bytes, kMonthlyLimitBytesKey),
                                          GeneralValue(read.bytes, kWarnPercentKey),
                                          GeneralValue(read.bytes, kCountIpv6Key),
                                          GeneralValue(read.bytes, kRateUnitKey),
                                          GeneralValue(read.bytes, kUnitBaseKey),
                                          GeneralValue(read.bytes, kRememberPositionKey)},
                                         result.refused);
  SayRefused(file, result.refused, "its default is used, and the file keeps the value until Options sets it");
  RefusedSettings refusedPlace;
  result.place = MeterPlaceFromText(GeneralValue(read.bytes, kMeterXKey), GeneralValue(read.bytes, kMeterYKey),
                                    GeneralValue(read.bytes, kMeterWidthKey), refusedPlace);
  SayRefused(file, refusedPlace,
             "no place is remembered, and the file keeps the value until the meter keeps a new place");
  result.refused.insert(result.refused.end(), refusedPlace.begin(), refusedPlace.end());
  result.limitAlerts = GeneralValue(read.bytes, kLimitAlertsKey);
  return result;
}

std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings,
                                  const RefusedSettings& kept) {
  const UserSettingsText text = UserSettingsToText(settings);
  // In the order of the keys' names, as a new file lists them.
  const Units defaults;
  const KeyValue all[] = {{kCountIpv6Key, *text.countIpv6},
                          {kMonthStartDayKey, *text.monthStartDay},
                          {kMonthlyLimitBytesKey, *text.monthlyLimitBytes},
                          {kRateUnitKey, *text.rateUnit, settings.units.rate == defaults.rate},
                          {kRememberPositionKey, *text.rememberPosition, !settings.rememberPosition},
                          {kUnitBaseKey, *text.unitBase, settings.units.base == defaults.base},
                          {kWarnPercentKey, *text.warnPercent}};
  std::vector<KeyValue> written;
  for (const KeyValue& value : all) {
    if (!RefusedValueOf(kept, value.key)) written.push_back(value);
  }
  return Rewrite(file, written);
}

std::error_code WriteUserSettingsKey(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  return Rewrite(file, {{key, value}});
}

std::error_code WriteMeterPlace(const std::filesystem::path& file, const MeterPlace& place) {
  const std::string width = std::to_string(place.width);
  const std::string x = std::to_string(place.x);
  const std::string y = std::to_string(place.y);
  return Rewrite(file, {{kMeterWidthKey, width}, {kMeterXKey, x}, {kMeterYKey, y}});
}

}  // namespace flowtally::store
