#include <optional>

#include "store/DayLog.h"
#include "store/TailJournal.h"

namespace flowtally::store {

namespace {

// Room for years of new days' lines: the saver keeps the bytes read as the
// log's text and appends each new day to them, which must not move a long
// history on the folding thread.
constexpr std::size_t kRoomForNewDays = 64 * 1024;

}  // namespace

DayLogRead ReadDayLog(const std::filesystem::path& file) {
  DayLogRead log{ReadDataFile(file, kMaxDataFileSize, kRoomForNewDays), std::nullopt, std::nullopt};
  if (log.file.outcome != FileRead::Outcome::Read || log.file.target.empty()) return log;
  const std::filesystem::path journalPath = TailJournalOf(log.file.target);
  const FileRead journalFile = ReadDataFile(journalPath);
  if (journalFile.outcome == FileRead::Outcome::Missing) return log;
  const std::optional<TailJournal> journal =
      journalFile.outcome == FileRead::Outcome::Read ? DecodeTailJournal(journalFile.bytes) : std::nullopt;
  if (!journal || !JournalFits(*journal, log.file.stamp, log.file.bytes)) {
    log.staleJournal = journalPath;
    return log;
  }
  log.file.bytes.resize(journal->offset);
  log.file.bytes += journal->newTail;
  log.finishedFrom = journal->offset;
  return log;
}

DayTable TodayFromLogEnd(const std::filesystem::path& file, const std::string& today, bool& whole) {
  // Today's line is the last as a rule, and no line is near this long.
  constexpr std::size_t kEndBytes = 4096;
  const FileRead end = ReadDataFileEnd(file, kEndBytes);
  whole = end.outcome != FileRead::Outcome::Read || end.bytes.size() < kEndBytes;
  if (end.outcome != FileRead::Outcome::Read) return {};
  std::string_view lines = end.bytes;
  if (!whole) {
    // The first line may be cut: from the first line end on.
    const std::size_t lineEnd = lines.find('\n');
    if (lineEnd == std::string_view::npos) return {};
    lines.remove_prefix(lineEnd + 1);
  }
  const DayTable records = ParseDayLog(lines);
  const std::size_t record = FirstRecordOf(records, today);
  if (record == records.size()) return {};
  return {records[record]};
}

std::error_code LoadDayTable(const std::filesystem::path& file, DayTable& table) {
  DayLogRead log = ReadDayLog(file);
  if (log.file.outcome == FileRead::Outcome::Unreadable) return log.file.error;
  DayTable records = ParseDayLog(log.file.bytes);
  if (table.empty()) {
    table = std::move(records);
  } else {
    table.insert(table.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
  }
  return {};
}

}  // namespace flowtally::store
