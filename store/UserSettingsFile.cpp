#include "store/UserSettingsFile.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#include "platform/Logging.h"
#include "store/AtomicFile.h"
#include "store/ReadFile.h"

namespace flowtally::store {

using namespace flowtally::platform;

namespace {

// QSettings works on a file of its own and keeps what it read in a cache of
// the process, which a file replaced by rename can outrun. So each access
// hands it a private copy of the file's bytes, and a save takes the bytes it
// wrote there and puts them in place atomically.
class ScratchSettings {
 public:
  explicit ScratchSettings(const std::string& bytes) {
    if (!m_folder.isValid()) return;
    m_file = std::filesystem::path(m_folder.path().toStdString()) / kUserSettingsFileName;
    if (ReplaceFileContents(m_file, bytes)) return;
    m_settings = std::make_unique<QSettings>(QString::fromStdString(m_file.string()), QSettings::IniFormat);
  }

  QSettings* Settings() const { return m_settings.get(); }

  // What QSettings wrote, after a sync; empty when it failed.
  std::optional<std::string> Bytes() {
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError) return std::nullopt;
    FileRead written = ReadDataFile(m_file);
    if (written.outcome != FileRead::Outcome::Read) return std::nullopt;
    return std::move(written.bytes);
  }

 private:
  QTemporaryDir m_folder;
  std::filesystem::path m_file;
  std::unique_ptr<QSettings> m_settings;
};

std::optional<std::string> Text(const QSettings& settings, const char* key) {
  const QVariant value = settings.value(key);
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void SetText(QSettings& settings, const char* key, const std::optional<std::string>& text) {
  settings.setValue(key, QString::fromStdString(text.value_or(std::string())));
}

}  // namespace

UserSettings ReadUserSettings(const std::filesystem::path& file) {
  const FileRead read = ReadDataFile(file);
  if (read.outcome == FileRead::Outcome::Unreadable) {
    qCWarning(lcApp).noquote() << "cannot read" << file.c_str() << ", the settings start from their defaults:"
                               << ErrorText(read.error.value());
  }
  if (read.outcome != FileRead::Outcome::Read) return {};
  ScratchSettings scratch(read.bytes);
  const QSettings* settings = scratch.Settings();
  if (!settings) {
    qCWarning(lcApp).noquote() << "no scratch folder to read" << file.c_str() << "in, the settings start from their defaults";
    return {};
  }
  return UserSettingsFromText({Text(*settings, kMonthStartDayKey), Text(*settings, kMonthlyLimitBytesKey),
                               Text(*settings, kWarnPercentKey), Text(*settings, kCountIpv6Key),
                               Text(*settings, kRateUnitKey), Text(*settings, kUnitBaseKey)});
}

std::error_code WriteUserSettings(const std::filesystem::path& file, const UserSettings& settings) {
  const FileRead old = ReadDataFile(file);
  if (old.outcome == FileRead::Outcome::Unreadable) return old.error;
  ScratchSettings scratch(old.bytes);
  QSettings* written = scratch.Settings();
  if (!written) return std::make_error_code(std::errc::io_error);
  const UserSettingsText text = UserSettingsToText(settings);
  SetText(*written, kMonthStartDayKey, text.monthStartDay);
  SetText(*written, kMonthlyLimitBytesKey, text.monthlyLimitBytes);
  SetText(*written, kWarnPercentKey, text.warnPercent);
  SetText(*written, kCountIpv6Key, text.countIpv6);
  SetText(*written, kRateUnitKey, text.rateUnit);
  SetText(*written, kUnitBaseKey, text.unitBase);
  const std::optional<std::string> bytes = scratch.Bytes();
  if (!bytes) return std::make_error_code(std::errc::io_error);
  return ReplaceFileContents(file, *bytes);
}

}  // namespace flowtally::store
