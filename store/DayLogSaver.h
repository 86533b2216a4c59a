#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

#include "store/Clock.h"
#include "store/DayTraffic.h"

// Folds the unsaved totals into today's record and rewrites the daily log,
// creating its folder again when it has gone.
// A failed write calls `reportFailure` once; folds that come while that report
// is still showing (it may run a nested event loop) retry the write silently.
// The table keeps every total until a write succeeds.
class DayLogSaver {
 public:
  DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
              std::function<void()> reportFailure);

  // Zeroes both totals; true when the file was written.
  bool FoldAndSave(double& unsavedDownload, double& unsavedUpload);

  // The last save of an orderly end: folds and writes like FoldAndSave but
  // never reports to the user; the caller tells what failed and ends.
  std::error_code FinishSaving(double& unsavedDownload, double& unsavedUpload);

 private:
  DayTable& m_table;
  const Clock& m_clock;
  std::filesystem::path m_file;
  std::function<void()> m_reportFailure;
  bool m_reporting = false;

  std::error_code FoldAndWrite(double& unsavedDownload, double& unsavedUpload);
};
