#include "store/TailWrite.h"

#include <algorithm>
#include <string>

#include "store/DataFile.h"
#include "store/FollowLinks.h"
#include "store/TailJournal.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\r\n";

// On the disk, its name too, before the log is touched.
std::error_code WriteJournal(const fs::path& target, const TailJournal& journal) {
  const fs::path path = TailJournalOf(target);
  DataFile file;
  if (std::error_code error = DataFile::Create(path, file)) return error;
  std::error_code error = file.WriteAt(0, EncodeTailJournal(journal));
  if (!error) error = file.Sync();
  if (const std::error_code closed = file.Close(); !error) error = closed;
  if (!error) error = SyncFolder(FolderOf(target));
  if (error) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  return error;
}

// Each step leaves a log that reads as the old tail or the new one: a tail as
// long or longer in one write; a shorter one padded to the old length first,
// then its line end moved to its own end, which leaves blank lines after it,
// then the file cut there.
std::error_code WriteInPlace(DataFile& file, uint64_t offset, std::size_t oldSize, std::string_view tail) {
  if (tail.size() >= oldSize) return file.WriteAt(offset, tail);
  if (std::error_code error = file.WriteAt(offset, PaddedTail(tail, oldSize))) return error;
  if (std::error_code error = file.WriteAt(offset + tail.size() - kLineEnd.size(), kLineEnd)) return error;
  return file.Truncate(offset + tail.size());
}

}  // namespace

TailWrite WriteTail(const fs::path& target, const FileStamp& expected, uint64_t offset, std::string_view tail) {
  using Outcome = TailWrite::Outcome;
  DataFile file;
  FileStamp now;
  if (std::error_code error = DataFile::OpenExisting(target, file)) {
    // Gone, or something else in its place, since it was looked at.
    const bool replaced = error == std::errc::no_such_file_or_directory ||
                          error == std::errc::too_many_symbolic_link_levels || error == std::errc::invalid_argument;
    return {replaced ? Outcome::NotTheFile : Outcome::Failed, error, {}};
  }
  if (std::error_code error = file.Stamp(now)) return {Outcome::Failed, error, {}};
  if (now != expected || offset > now.size) return {Outcome::NotTheFile, {}, {}};

  TailJournal journal{now.device, now.file, offset, {}, {}, std::string(tail)};
  const uint64_t contextStart = offset - std::min<uint64_t>(offset, kJournalContext);
  std::error_code error = file.ReadAt(contextStart, offset - contextStart, journal.before);
  if (!error) error = file.ReadAt(offset, now.size - offset, journal.oldTail);
  if (error) return {Outcome::Failed, error, {}};
  // A folder that takes no new file, something else in the journal's place, a full disk.
  if (std::error_code refused = WriteJournal(target, journal)) return {Outcome::NoJournal, refused, {}};

  error = WriteInPlace(file, offset, journal.oldTail.size(), tail);
  if (!error) error = file.Sync();
  FileStamp after;
  const std::error_code unstamped = file.Stamp(after);
  if (const std::error_code closed = file.Close(); !error) error = closed;
  const std::optional<FileStamp> left = unstamped ? std::nullopt : std::optional<FileStamp>(after);
  if (error || unstamped) return {Outcome::Failed, error ? error : unstamped, left};
  // Left behind, a journal would only finish this very tail again.
  std::error_code ignored;
  fs::remove(TailJournalOf(target), ignored);
  return {Outcome::Written, {}, left};
}

}  // namespace flowtally::store
