#include "store/UserSettingsFile.h"

#include <string>

#include "store/AtomicFile.h"
#include "store/IniText.h"
#include "store/ReadFile.h"
#include "util/Diagnostic.h"

namespace flowtally::store {

UserSettings ReadUserSettings(const std::filesystem::path& file) {
  const FileRead read = ReadDataFile(file);
  if (read.outcome == FileRead::Outcome::Unreadable) {
    util::WarnFailure("cannot read " + file.string() + ", the settings start from their defaults",
                      read.error.value());
  }
  if (read.outcome != FileRead::Outcome::Read) return {};
  return UserSettingsFromText({GeneralValue(read.bytes, kMonthStartDayKey),
                               GeneralValue(read.bytes, kMonthlyLimitBytesKey),
                               GeneralValue(read.bytes, kWarnPercentKey), GeneralValue(read.bytes, kCountIpv6Key)});
}

std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings) {
  const FileRead old = ReadDataFile(file);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  const UserSettingsText text = UserSettingsToText(settings);
  // In the order of the keys' names, as a new file lists them.
  std::string bytes = WithGeneralValue(old.bytes, kCountIpv6Key, *text.countIpv6);
  bytes = WithGeneralValue(bytes, kMonthStartDayKey, *text.monthStartDay);
  bytes = WithGeneralValue(bytes, kMonthlyLimitBytesKey, *text.monthlyLimitBytes);
  bytes = WithGeneralValue(bytes, kWarnPercentKey, *text.warnPercent);
  return ReplaceFileContents(file, bytes);
}

}  // namespace flowtally::store
