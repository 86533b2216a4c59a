#include <optional>

#include "store/DayLog.h"
#include "store/TailJournal.h"

namespace flowtally::store {

DayLogRead ReadDayLog(const std::filesystem::path& file) {
  DayLogRead log{ReadDataFile(file), std::nullopt, std::nullopt};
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
