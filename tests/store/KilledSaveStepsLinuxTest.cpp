#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "store/DataFile.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "store/SaveTemporaries.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;

namespace fs = std::filesystem;

// A save killed before each of its steps in turn: a child loads a log of
// four hundred days and saves one fold, while the test traces its system
// calls and kills it just before the n-th of those that change a file
// (writes, syncs, cuts, renames, removals, opens that create or empty), for
// n = 1, 2, ... until the save completes untouched. After each kill the log,
// read alone, holds the days as they were before the fold or as it made them,
// whole; read as the meter reads it (a tail finished from its journal), and
// after the meter's next start, too, which then leaves the meter's own bytes
// and nothing else beside the log.

namespace {

constexpr int kCannotTrace = 77;

// A system call that can change what a file holds, or which files there are.
bool ChangesFiles(const __ptrace_syscall_info& call) {
  switch (call.entry.nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_ftruncate:
    case SYS_truncate:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_mkdir:
    case SYS_mkdirat:
    case SYS_fchmod:
    case SYS_fchown:
      return true;
    case SYS_open:
      return (call.entry.args[1] & (O_CREAT | O_TRUNC)) != 0;
    case SYS_openat:
      return (call.entry.args[2] & (O_CREAT | O_TRUNC)) != 0;
    default:
      return false;
  }
}

// How a traced child ended.
struct Traced {
  int steps = 0;      // the changing calls it began
  bool killed = false;
  int status = 0;     // its exit status when it was not killed
};

// Runs `save` in a child traced from its first call after `ready`, and kills
// it at the entry of its `killAt`-th changing call (never when 0).
Traced TraceAndKill(const std::function<void()>& ready, const std::function<void()>& save, int killAt) {
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    ready();
    raise(SIGSTOP);
    save();
    _exit(0);
  }
  Traced traced;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    traced.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return traced;
  }
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int forward = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, forward);
    forward = 0;
    if (waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      traced.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return traced;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      forward = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY || !ChangesFiles(call)) continue;
    if (++traced.steps == killAt) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      traced.killed = true;
      return traced;
    }
  }
  return traced;
}

// Four hundred days up to the 4th of March 2024, then today's record.
DayTable History(const DayTraffic& today) {
  DayTable table;
  for (int day = 400; day > 0; --day) {
    const SimulatedClock past(StartOfDay(2024, 3, 5) - day * kSecondsPerDay);
    table.push_back({FormatToday(past), 3.12345e8 + day, 2.23456e7});
  }
  table.push_back(today);
  return table;
}

struct SaveCase {
  const char* name;
  DayTraffic today;        // the log's last record
  std::time_t foldedOn;    // the day the fold is filed under
  double downloaded, uploaded;
  bool inPlace;            // the log stays the file it was
};

std::string Canonical(const DayTable& table) { return SerializeDayTable(table); }

TEST(KilledSaveStepsLinuxTest, AKillBeforeAnyStepOfASaveLeavesTheLogWholeBeforeOrAfterTheFold) {
  const SaveCase cases[] = {
      {"today's line longer", {"2024-03-05", 987654, 5242880}, StartOfDay(2024, 3, 5), 246913, 0, true},
      {"today's line as long", {"2024-03-05", 987654, 5242880}, StartOfDay(2024, 3, 5), 1, 0, true},
      {"today's line shorter", {"2024-03-05", 1234567, 5242880}, StartOfDay(2024, 3, 5), 65433, 0, true},
      {"a new day", {"2024-03-05", 1234567, 5242880}, StartOfDay(2024, 3, 6), 5, 6, true},
      {"the clock set back a year: replaced whole", {"2024-03-05", 1, 1}, StartOfDay(2023, 3, 5), 1e6, 0,
       false},
  };
  for (const SaveCase& row : cases) {
    SCOPED_TRACE(row.name);
    const DayTable before = History(row.today);
    DayTable after = before;
    FoldIntoTable(after, FormatToday(SimulatedClock(row.foldedOn)), row.downloaded, row.uploaded);
    ASSERT_NE(Canonical(before), Canonical(after));

    bool completed = false;
    for (int killAt = 1; !completed; ++killAt) {
      SCOPED_TRACE("killed before step " + std::to_string(killAt));
      TempDir dir;
      const fs::path log = dir.path() / "stats.dat";
      WriteWholeFile(log, Canonical(before));
      FileStamp made;
      ASSERT_FALSE(StampOf(log, made));

      SimulatedClock clock(row.foldedOn);
      DayTable table;
      DayLogSaver saver(table, clock, log, [] {});
      const Traced traced = TraceAndKill([&] { saver.Load(); },
                                         [&] {
                                           double downloaded = row.downloaded;
                                           double uploaded = row.uploaded;
                                           if (saver.FinishSaving(downloaded, uploaded)) _exit(1);
                                         },
                                         killAt);
      if (traced.status == kCannotTrace) GTEST_SKIP() << "cannot trace a child here: ptrace is refused";
      ASSERT_TRUE(traced.killed || traced.status == 0) << "the save failed: status " << traced.status;
      completed = !traced.killed;

      const std::string alone = Canonical(ParseDayLog(ReadWholeFile(log)));
      EXPECT_TRUE(alone == Canonical(before) || alone == Canonical(after)) << "the log read alone";
      DayTable read;
      ASSERT_FALSE(LoadDayTable(log, read));
      EXPECT_TRUE(Canonical(read) == Canonical(before) || Canonical(read) == Canonical(after));
      if (alone == Canonical(after)) {
        EXPECT_EQ(Canonical(read), Canonical(after)) << "never back to before";
      }
      if (completed) {
        EXPECT_EQ(ReadWholeFile(log), Canonical(after));
        FileStamp saved;
        ASSERT_FALSE(StampOf(log, saved));
        EXPECT_EQ(saved.file == made.file, row.inPlace);
        EXPECT_GE(traced.steps, row.inPlace ? 6 : 3) << "a journal, the tail, syncs";
      }

      // The meter's next start, on a day the log holds either way: nothing new
      // is folded. What the killed save left is older than that start, whose
      // sweep removes a temporary and keeps a journal.
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
      }
      SweepDataFolder(dir.path());
      clock.now = StartOfDay(2024, 3, 5);
      DayTable restarted;
      DayLogSaver next(restarted, clock, log, [] {});
      next.Load();
      double none = 0;
      EXPECT_FALSE(next.FinishSaving(none, none));
      EXPECT_EQ(Canonical(restarted), Canonical(read)) << "the start keeps what the reading showed";
      EXPECT_EQ(ReadWholeFile(log), Canonical(restarted)) << "the meter's own bytes";
      EXPECT_EQ(FolderListing(dir.path()), std::set<std::string>{"stats.dat"});
    }
  }
}

}  // namespace
