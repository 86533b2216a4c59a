#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "store/FileStamp.h"

namespace flowtally::store {

// The log on disk as its last reading or save left it: which file it was
// (none when there was none), and how many leading bytes of the table's text
// it holds.
struct LogOnDisk {
  std::optional<FileStamp> stamp;
  std::size_t matches = 0;

  // The file holds `text` exactly: there is nothing to write.
  bool Holds(std::string_view text) const { return stamp && matches == text.size() && stamp->size == text.size(); }
};

struct LogWrite {
  std::error_code error;
  // Someone else has changed or replaced the file since `disk`: nothing was
  // written over it. Its days are to be read before anything is.
  bool changedOnDisk = false;
  LogOnDisk disk;  // as the write left it
};

// Brings the log at `file` to `text`. While the file is still the one of
// `disk`, a log of some size has only the lines from the first that differs
// written, in place (a fold's today, a new day's line); anything else is
// replaced whole (a short log, a clock set back). A missing file is made.
LogWrite WriteDayLogText(const std::filesystem::path& file, std::string_view text, const LogOnDisk& disk);

}  // namespace flowtally::store
