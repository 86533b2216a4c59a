#include "store/DayLogSaver.h"

#include "store/AtomicFile.h"
#include "store/DayLog.h"

DayLogSaver::DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
                         std::function<void()> reportFailure)
    : m_table(table), m_clock(clock), m_file(std::move(file)), m_reportFailure(std::move(reportFailure)) {}

bool DayLogSaver::FoldAndSave(double& unsavedDownload, double& unsavedUpload) {
  FoldIntoTable(m_table, FormatToday(m_clock), unsavedDownload, unsavedUpload);
  // The table holds them now, whatever becomes of the write.
  unsavedDownload = 0;
  unsavedUpload = 0;
  if (!ReplaceFileContents(m_file, SerializeDayTable(m_table))) return true;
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
