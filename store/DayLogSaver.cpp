#include "store/DayLogSaver.h"

#include "store/AtomicFile.h"
#include "store/DataFolder.h"
#include "store/DayLog.h"

DayLogSaver::DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
                         std::function<void()> reportFailure)
    : m_table(table), m_clock(clock), m_file(std::move(file)), m_reportFailure(std::move(reportFailure)) {}

std::error_code DayLogSaver::FoldAndWrite(double& unsavedDownload, double& unsavedUpload) {
  FoldIntoTable(m_table, FormatToday(m_clock), unsavedDownload, unsavedUpload);
  // The table holds them now, whatever becomes of the write.
  unsavedDownload = 0;
  unsavedUpload = 0;
  // A data folder removed while the program runs comes back with the next save.
  CreateDataFolder(m_file.parent_path());
  return ReplaceFileContents(m_file, SerializeDayTable(m_table));
}

std::error_code DayLogSaver::FinishSaving(double& unsavedDownload, double& unsavedUpload) {
  return FoldAndWrite(unsavedDownload, unsavedUpload);
}

bool DayLogSaver::FoldAndSave(double& unsavedDownload, double& unsavedUpload) {
  if (!FoldAndWrite(unsavedDownload, unsavedUpload)) return true;
  // The report may run a nested event loop whose folds land here again:
  // those retry the write without a second report.
  if (!m_reporting) {
    struct ReportingScope {
      bool& flag;
      explicit ReportingScope(bool& f) : flag(f) { flag = true; }
      ~ReportingScope() { flag = false; }
    } scope(m_reporting);
    m_reportFailure();
  }
  return false;
}
