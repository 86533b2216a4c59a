#pragma once

#include <filesystem>
#include <string>

#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

// Data folders as a hostile or unlucky user leaves them: the meter may refuse
// a file, but never hangs on one, never loses a day it could read, and
// leaves each file what it was.

inline const std::string kOldLog = "2024-03-04 200 20\r\r\n2024-03-05 300 30\r\r\n";
inline const std::string kOldSettings = "167880896 1";

// A data folder with both files, and a saver on its log as the meter starts it.
struct DataFolder {
  TempDir dir;
  std::filesystem::path folder = dir.path() / "Flowtally";
  std::filesystem::path log = folder / "stats.dat";
  std::filesystem::path settings = folder / "conf01.dat";
  SimulatedClock clock{StartOfDay(2024, 3, 5)};
  flowtally::store::DayTable table;
  int reports = 0;
  flowtally::store::DayLogSaver saver{table, clock, log, [this] { ++reports; }};

  DataFolder() {
    // Let an unprivileged child reach the folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(folder);
    WriteWholeFile(log, kOldLog);
    WriteWholeFile(settings, kOldSettings);
  }

  // A tick's fold of `downloaded` and `uploaded`, and the wait for its write.
  bool Fold(double downloaded, double uploaded) {
    const bool reportedNothing = saver.FoldAndSave(downloaded, uploaded);
    saver.WaitForWrite();
    return reportedNothing;
  }
};
