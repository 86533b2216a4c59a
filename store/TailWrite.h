#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "store/FileStamp.h"

namespace flowtally::store {

struct TailWrite {
  enum class Outcome {
    Written,
    NotTheFile,  // the file is not the one expected (or gone): nothing was written
    NoJournal,   // no journal could be written beside it: nothing was written
    Failed,
  };
  Outcome outcome = Outcome::Failed;
  std::error_code error;
  std::optional<FileStamp> stamp;  // how the file stands, once the write has changed it
};

// Replaces the bytes of the log `target` (links followed) from `offset` on
// with `tail`, whole lines, in place, so that a crash at any moment leaves the
// log whole: only while it is the file of `expected`. First the journal of the
// tail goes to the disk beside it; then the tail, in steps each of which leaves
// a file that reads as before or as after; then the file is synced and the
// journal removed. A failure after the journal leaves it, for the next reading.
TailWrite WriteTail(const std::filesystem::path& target, const FileStamp& expected, uint64_t offset,
                    std::string_view tail);

}  // namespace flowtally::store
