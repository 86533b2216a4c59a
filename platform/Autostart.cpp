#include "platform/Autostart.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "store/AtomicFile.h"
#include "store/DataFolder.h"
#include "util/Diagnostic.h"

namespace flowtally::platform {

using namespace flowtally::store;
using namespace flowtally::util;

namespace {

// The failure of an entry that has no place: relative paths would put it
// wherever the program happened to be started.
class NoHomeCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "autostart"; }
  std::string message(int) const override {
    return "Run on startup needs your home folder, and none is known: HOME is not an absolute "
           "path and the password database names no home folder for you.";
  }
};

std::error_code NoHomeFolder() {
  static const NoHomeCategory category;
  return {1, category};
}

// Inside a quoted argument these four need a backslash; % starts a field code.
std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The escapes of any string value, which readers undo before the quoting.
std::string EscapeStringValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

class XdgAutostartStore : public AutostartStore {
 public:
  bool IsEnabled() const override {
    const std::filesystem::path entry = AutostartEntryPath();
    if (entry.empty()) return false;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(entry, ignored)) return false;
    return std::ifstream(entry).is_open();
  }

  std::error_code Enable() override {
    std::error_code error;
    const std::filesystem::path executable = StartedExecutable("/proc/self/exe", error);
    if (error) return error;
    const std::filesystem::path entry = AutostartEntryPath();
    if (entry.empty()) return NoHomeFolder();
    std::filesystem::create_directories(entry.parent_path(), error);
    if (error) return error;
    return ReplaceFileContents(entry, AutostartEntry(executable.string()));
  }

  void Disable() override {
    const std::filesystem::path entry = AutostartEntryPath();
    if (entry.empty()) return;
    std::error_code error;
    std::filesystem::remove(entry, error);
    if (error) WarnFailure("cannot remove the autostart entry " + entry.string(), error.value());
  }
};

}  // namespace

std::unique_ptr<AutostartStore> MakeXdgAutostartStore() {
  return std::make_unique<XdgAutostartStore>();
}

std::filesystem::path StartedExecutable(const std::filesystem::path& exeLink,
                                        std::error_code& error) {
  const std::filesystem::path target = std::filesystem::read_symlink(exeLink, error);
  if (error) return {};
  // The kernel marks an executable replaced since it started (an upgrade)
  // with this suffix; the file now at the path is the one to start.
  constexpr std::string_view kReplaced = " (deleted)";
  const std::string text = target.string();
  std::error_code ignored;
  if (text.ends_with(kReplaced) && !std::filesystem::exists(target, ignored)) {
    return text.substr(0, text.size() - kReplaced.size());
  }
  return target;
}

std::filesystem::path AutostartEntryPath() {
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is invalid and ignored, like an unset one.
  if (const char* home = std::getenv("XDG_CONFIG_HOME"); home != nullptr && *home == '/') {
    config = home;
  } else {
    config = HomeFolder() / ".config";
  }
  if (!config.is_absolute()) return {};
  return config / "autostart" / "Flowtally.desktop";
}

std::string DesktopEntryExec(const std::string& executable) {
  return EscapeStringValue(QuoteArgument(executable));
}

std::string AutostartEntry(const std::string& executable) {
  return "[Desktop Entry]\nType=Application\nName=Flowtally\nExec=" + DesktopEntryExec(executable) +
         "\n";
}

}  // namespace flowtally::platform
