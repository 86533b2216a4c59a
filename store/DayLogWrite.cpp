#include "store/DayLogWrite.h"

#include <algorithm>

#include "store/AtomicFile.h"
#include "store/DataFile.h"
#include "store/DataFolder.h"
#include "store/FollowLinks.h"
#include "store/TailJournal.h"
#include "store/TailWrite.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

// A tail written in place costs a journal of it and of what it replaces, and
// a page or two of the log; a file of a few pages costs as little replaced
// whole, which is the simpler save.
constexpr std::size_t kTailWritesFrom = 8192;

bool TailIsWorthWriting(std::size_t fileSize, std::size_t oldTail, std::size_t newTail) {
  return fileSize >= kTailWritesFrom && oldTail + newTail <= fileSize / 4;
}

// The start of the line that holds byte `offset`: tails are whole lines.
std::size_t LineStart(std::string_view text, std::size_t offset) {
  const std::size_t lineFeed = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  return lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
}

LogWrite ReplaceWhole(const fs::path& file, const fs::path& target, std::string_view text, const LogOnDisk& disk) {
  std::optional<FileStamp> left;
  if (std::error_code error = ReplaceFileContents(file, text, &left)) {
    // Written in place part-way, the file holds none of the text for sure.
    return {error, false, left ? LogOnDisk{left, 0} : disk};
  }
  // A journal of a tail that failed earlier is of no use now.
  std::error_code ignored;
  fs::remove(TailJournalOf(target), ignored);
  // Unstamped, the next save would take the file for someone else's.
  FileStamp saved;
  if (!left && !StampOf(target, saved)) left = saved;
  return {{}, false, {left, text.size()}};
}

}  // namespace

LogWrite WriteDayLogText(const fs::path& file, std::string_view text, const LogOnDisk& disk) {
  // A data folder removed while the program runs comes back with the next save.
  CreateDataFolder(file.parent_path());
  fs::path target = file;
  if (std::error_code error = FollowLinks(target)) return {error, false, disk};
  FileStamp now;
  // Anything but a regular file is left to the whole save, which refuses it.
  if (StampOf(target, now)) return ReplaceWhole(file, target, text, disk);
  if (!disk.stamp || now != *disk.stamp) return {{}, true, disk};

  const std::size_t offset = LineStart(text, std::min<std::size_t>(disk.matches, now.size));
  if (TailIsWorthWriting(text.size(), now.size - offset, text.size() - offset)) {
    const TailWrite tail = WriteTail(target, now, offset, text.substr(offset));
    switch (tail.outcome) {
      case TailWrite::Outcome::Written:
        return {{}, false, {tail.stamp, text.size()}};
      case TailWrite::Outcome::NotTheFile:
        return {{}, true, disk};
      case TailWrite::Outcome::Failed:
        // The lines before the tail are untouched.
        return {tail.error, false, tail.stamp ? LogOnDisk{tail.stamp, offset} : disk};
      case TailWrite::Outcome::NoJournal:
        break;
    }
  }
  return ReplaceWhole(file, target, text, disk);
}

}  // namespace flowtally::store
