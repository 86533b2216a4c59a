#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace flowtally::platform {

// Whether the program starts when the user logs in.
class AutostartStore {
 public:
  virtual ~AutostartStore() = default;
  // True when the entry exists and can be read, whatever it holds.
  virtual bool IsEnabled() const = 0;
  // Writes the entry that starts the running executable; returns the
  // failure (an errno value, or that no home folder is known; on Windows
  // the registry's error), if any.
  virtual std::error_code Enable() = 0;
  // Removes the entry. A missing entry is no failure; a failed removal is
  // said on standard error only.
  virtual void Disable() = 0;
};

#ifdef _WIN32
// The value "Flowtally" under the user's own Run key
// (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run).
std::unique_ptr<AutostartStore> MakeRunKeyAutostartStore();

// The Run value's data that starts `executable`: the path in quotes, so that
// a path with spaces is not cut at the first one.
std::wstring RunKeyCommand(const std::wstring& executable);
#else
// The per-user XDG autostart entry, AutostartEntryPath(), written atomically.
std::unique_ptr<AutostartStore> MakeXdgAutostartStore();

// The path a process was started from, read from its /proc exe link: also
// when the file was replaced since (the link then reads "<path> (deleted)").
// On failure, empty with `error` set.
std::filesystem::path StartedExecutable(const std::filesystem::path& exeLink,
                                        std::error_code& error);

// $XDG_CONFIG_HOME/autostart/Flowtally.desktop; the home folder's .config
// (as the data folder finds it: $HOME, else the password database) when
// XDG_CONFIG_HOME is unset, empty or not an absolute path. Empty when that
// home folder is not an absolute path either.
std::filesystem::path AutostartEntryPath();

// The value of an Exec key that runs `executable` with no arguments: quoted,
// with ", `, $ and \ escaped inside the quotes, % doubled, then the string
// escapes of a desktop entry value applied (\\, \n, \t, \r).
std::string DesktopEntryExec(const std::string& executable);

// The whole autostart entry for `executable`.
std::string AutostartEntry(const std::string& executable);
#endif

}  // namespace flowtally::platform
