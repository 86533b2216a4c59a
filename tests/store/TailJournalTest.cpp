#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/DataFile.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "store/SaveTemporaries.h"
#include "store/TailJournal.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

const std::string kHistory = "2024-03-03 100 10\r\r\n2024-03-04 200 20\r\r\n";
const std::string kShortToday = "2024-03-05 987654 5.24288e+006\r\r\n";
const std::string kLongToday = "2024-03-05 1.23457e+006 5.24288e+006\r\r\n";

TEST(TailJournalTest, AJournalReadsBackWholeAndATornOrAlteredOneNotAtAll) {
  const TailJournal journal{2049, 1234567, kHistory.size(), kHistory.substr(10), kShortToday, kLongToday};
  const std::string bytes = EncodeTailJournal(journal);
  const std::optional<TailJournal> read = DecodeTailJournal(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->device, journal.device);
  EXPECT_EQ(read->file, journal.file);
  EXPECT_EQ(read->offset, journal.offset);
  EXPECT_EQ(read->before, journal.before);
  EXPECT_EQ(read->oldTail, journal.oldTail);
  EXPECT_EQ(read->newTail, journal.newTail);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeTailJournal(bytes.substr(0, size))) << "cut at " << size;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string altered = bytes;
    altered[at] ^= 0x20;
    EXPECT_FALSE(DecodeTailJournal(altered)) << "byte " << at;
  }
}

// The log and its journal in a folder, as a save of today's line that a kill
// or a crash stopped part-way leaves them.
struct TornSave {
  TempDir dir;
  fs::path log = dir.path() / "stats.dat";

  // Writes `bytes` as the log, and the journal of a write from `oldTail` to
  // `newTail` after kHistory, for the log's own file or another one.
  void Leave(const std::string& bytes, const std::string& oldTail, const std::string& newTail,
             bool sameFile = true) {
    WriteWholeFile(log, bytes);
    FileStamp stamp;
    ASSERT_FALSE(StampOf(log, stamp));
    // The history is shorter than the journal's context: all of it comes before the tail.
    const TailJournal journal{stamp.device, stamp.file + (sameFile ? 0 : 1), kHistory.size(), kHistory, oldTail,
                              newTail};
    WriteWholeFile(TailJournalOf(log), EncodeTailJournal(journal));
  }
};

// Every state the write passes through, and those a crash adds: blocks of
// zeros where the disk had not written them.
std::vector<std::string> StatesOfTheWrite(const std::string& oldTail, const std::string& newTail) {
  std::vector<std::string> states;
  const std::string written = newTail.size() < oldTail.size() ? PaddedTail(newTail, oldTail.size()) : newTail;
  for (std::size_t cut = 0; cut <= written.size(); ++cut) {
    const std::string rest = cut < oldTail.size() ? oldTail.substr(cut) : std::string();
    states.push_back(kHistory + written.substr(0, cut) + rest);
    const std::size_t end = std::max(oldTail.size(), written.size());
    if (end > cut) states.push_back(kHistory + written.substr(0, cut) + std::string(end - cut, '\0'));
  }
  if (newTail.size() < oldTail.size()) {
    std::string lineEndMoved = written;
    lineEndMoved.replace(newTail.size() - 3, 3, "\r\r\n");
    states.push_back(kHistory + lineEndMoved);
  }
  states.push_back(kHistory + newTail);
  return states;
}

TEST(TailJournalTest, EveryStateOfAStoppedTailWriteReadsAsTheNewTail) {
  for (const bool longer : {true, false}) {
    const std::string& oldTail = longer ? kShortToday : kLongToday;
    const std::string& newTail = longer ? kLongToday : kShortToday;
    const std::vector<std::string> states = StatesOfTheWrite(oldTail, newTail);
    for (std::size_t state = 0; state < states.size(); ++state) {
      SCOPED_TRACE((longer ? "longer tail, state " : "shorter tail, state ") + std::to_string(state));
      TornSave torn;
      torn.Leave(states[state], oldTail, newTail);
      const DayLogRead read = ReadDayLog(torn.log);
      EXPECT_EQ(read.file.bytes, kHistory + newTail);
      EXPECT_EQ(read.finishedFrom, kHistory.size());
      EXPECT_FALSE(read.staleJournal);
      EXPECT_EQ(ReadWholeFile(torn.log), states[state]) << "a reading leaves the file as it is";
    }
  }
}

TEST(TailJournalTest, AJournalThatDoesNotFitTheLogIsNotUsed) {
  const struct {
    const char* name;
    std::string log;
    bool sameFile;
  } cases[] = {
      {"another file", kHistory + kShortToday, false},
      {"the lines before the tail changed", "2024-03-03 100 11\r\r\n2024-03-04 200 20\r\r\n" + kShortToday, true},
      {"a day added after it", kHistory + kLongToday + "2024-03-06 1 1\r\r\n", true},
      {"today's line edited", kHistory + "2024-03-05 987654 7.24288e+006\r\r\n", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TornSave torn;
    torn.Leave(row.log, kShortToday, kLongToday, row.sameFile);
    const DayLogRead read = ReadDayLog(torn.log);
    EXPECT_EQ(read.file.bytes, row.log);
    EXPECT_FALSE(read.finishedFrom);
    EXPECT_EQ(read.staleJournal, TailJournalOf(torn.log));
  }
}

// The meter's next start keeps the journal through the sweep of what killed
// saves left, reads the tail finished and soon writes it, with the meter's own
// bytes; a journal that does not fit goes, and the log stays as it is.
TEST(TailJournalTest, TheNextStartWritesTheFinishedTailAndRemovesTheJournal) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "fits" : "does not fit");
    TornSave torn;
    const std::string left = kHistory + PaddedTail(kShortToday, kLongToday.size());
    torn.Leave(left, kLongToday, kShortToday, fits);
    // Left by a crash an hour before this start.
    fs::last_write_time(TailJournalOf(torn.log), fs::file_time_type::clock::now() - std::chrono::hours(1));
    SweepDataFolder(torn.dir.path());
    ASSERT_TRUE(fs::exists(TailJournalOf(torn.log)));
    SimulatedClock clock(StartOfDay(2024, 3, 5));
    DayTable table;
    DayLogSaver saver(table, clock, torn.log, [] {});
    saver.Load();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].downloaded, 987654);
    double none = 0;
    EXPECT_FALSE(saver.FinishSaving(none, none));
    EXPECT_EQ(ReadWholeFile(torn.log), fits ? kHistory + kShortToday : left);
    EXPECT_EQ(FolderListing(torn.dir.path()), std::set<std::string>{"stats.dat"});
  }
}

}  // namespace
