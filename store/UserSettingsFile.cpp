#include "store/UserSettingsFile.h"

#include <string>
#include <utility>
#include <vector>

#include "store/AtomicFile.h"
#include "store/IniText.h"
#include "store/ReadFile.h"
#include "util/Diagnostic.h"

namespace flowtally::store {

namespace {

using KeyValue = std::pair<std::string_view, std::string_view>;

// The file with each key set to its value, written over it; a file that
// cannot be read whole is left as it is.
std::error_code Rewrite(const std::filesystem::path& file, const std::vector<KeyValue>& values) {
  const FileRead old = ReadDataFile(file, kMaxUserSettingsFileSize);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  std::string bytes = old.bytes;
  for (const auto& [key, value] : values) bytes = WithGeneralValue(bytes, key, value);
  return ReplaceFileContents(file, bytes);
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
                                          GeneralValue(read.bytes, kCountIpv6Key)},
                                         result.refused);
  for (const RefusedSetting& refused : result.refused) {
    util::Warn(file.string() + ": " + refused.key + "=" + ShownValue(refused, 40) + " is refused, " + refused.why +
               ": its default is used, and the file keeps the value until Options sets it");
  }
  result.limitAlerts = GeneralValue(read.bytes, kLimitAlertsKey);
  return result;
}

std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings,
                                  const RefusedSettings& kept) {
  const UserSettingsText text = UserSettingsToText(settings);
  // In the order of the keys' names, as a new file lists them.
  const KeyValue all[] = {{kCountIpv6Key, *text.countIpv6},
                          {kMonthStartDayKey, *text.monthStartDay},
                          {kMonthlyLimitBytesKey, *text.monthlyLimitBytes},
                          {kWarnPercentKey, *text.warnPercent}};
  std::vector<KeyValue> written;
  for (const KeyValue& value : all) {
    if (!RefusedValueOf(kept, value.first)) written.push_back(value);
  }
  return Rewrite(file, written);
}

std::error_code WriteUserSettingsKey(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  return Rewrite(file, {{key, value}});
}

}  // namespace flowtally::store
