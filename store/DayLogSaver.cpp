#include "store/DayLogSaver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "store/AtomicFile.h"
#include "store/DataFolder.h"
#include "store/DayLog.h"
#include "store/ReadFile.h"

namespace flowtally::store {

namespace {

// The one line a log left unread leaves, since the box that follows cannot say why.
void TellUnreadable(const std::filesystem::path& file, std::error_code error) {
  if (error == std::errc::file_too_large) {
    std::fprintf(stderr, "flowtally: %s is larger than 1 GiB and is left as it is; traffic is counted in memory\n",
                 file.string().c_str());
    return;
  }
  std::fprintf(stderr, "flowtally: %s cannot be read (%s) and is left as it is; traffic is counted in memory\n",
               file.string().c_str(), error.message().c_str());
}

// Runs `task` on a thread of its own, or here when no thread can be had: the
// work gets done either way, and its result comes back through the future.
template <typename Task>
auto RunBeside(Task task) -> std::future<decltype(task())> {
  try {
    return std::async(std::launch::async, task);
  } catch (const std::system_error&) {
    std::packaged_task<decltype(task())()> here(std::move(task));
    auto result = here.get_future();
    here();
    return result;
  }
}

}  // namespace

DayLogSaver::DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
                         std::function<void()> reportFailure)
    : m_table(table), m_clock(clock), m_file(std::move(file)), m_reportFailure(std::move(reportFailure)) {}

DayLogSaver::~DayLogSaver() {
  WaitForWrite();
  if (m_loadRender.valid()) m_loadRender.wait();
}

void DayLogSaver::Load() {
  m_table.clear();
  m_unreadable = LoadDayTable(m_file, m_table);
  if (m_unreadable) {
    TellUnreadable(m_file, m_unreadable);
    return;
  }
  // The lines of a long history take a while to render; they are ready long
  // before the first fold, which is the first to change the table.
  m_renderedRecords = m_firstStale = m_table.size();
  m_loadRender = RunBeside([this] { m_text = SerializeDayTable(m_table); });
}

void DayLogSaver::WaitForWrite() const {
  if (m_write.valid()) m_write.wait();
}

std::error_code DayLogSaver::TakeEndedWrite() {
  if (!m_write.valid() || m_write.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
  const std::error_code error = m_write.get();
  if (!error) m_savedChanges = m_writingChanges;
  return error;
}

bool DayLogSaver::ReportEndedWrite() {
  const bool wasWriting = m_write.valid();
  if (TakeEndedWrite()) {
    m_reportFailure();
    return false;
  }
  // What a fold changed while that write ran goes out now, not a fold later.
  if (wasWriting && !m_write.valid()) StartWrite();
  return true;
}

bool DayLogSaver::FoldAndSave(double& unsavedDownload, double& unsavedUpload) {
  const std::error_code failed = TakeEndedWrite();
  if (failed) m_reportFailure();
  if (!Fold(unsavedDownload, unsavedUpload)) {
    if (!std::exchange(m_unreadableReported, true)) m_reportFailure();
    return false;
  }
  StartWrite();
  return !failed;
}

std::error_code DayLogSaver::FinishSaving(double& unsavedDownload, double& unsavedUpload) {
  WaitForWrite();
  // A failed write is tried again below.
  TakeEndedWrite();
  if (!Fold(unsavedDownload, unsavedUpload)) return m_unreadable;
  if (!HasUnsavedChanges()) return {};
  Render();
  const std::error_code error = Write();
  if (!error) m_savedChanges = m_changes;
  return error;
}

bool DayLogSaver::Fold(double& unsavedDownload, double& unsavedUpload) {
  if (m_loadRender.valid()) m_loadRender.get();
  if (m_unreadable) RetryRead();
  const std::string today = FormatToday(m_clock);
  const std::size_t index = TodaysRecord(today);
  if (unsavedDownload != 0 || unsavedUpload != 0 || index == m_table.size()) {
    FoldIntoRecord(m_table, index, today, unsavedDownload, unsavedUpload);
    MarkChanged(index);
  }
  // The table holds them now, whatever becomes of the write.
  unsavedDownload = 0;
  unsavedUpload = 0;
  return !m_unreadable;
}

void DayLogSaver::RetryRead() {
  DayTable read;
  m_unreadable = LoadDayTable(m_file, read);
  if (m_unreadable) return;
  for (const DayTraffic& counted : m_table) FoldIntoTable(read, counted.date, counted.downloaded, counted.uploaded);
  m_table = std::move(read);
  m_today.clear();
  m_text.clear();
  m_renderedRecords = 0;
  MarkChanged(0);
}

std::size_t DayLogSaver::TodaysRecord(const std::string& today) {
  // Records are only ever appended, so the first of a date stays the first.
  if (today != m_today || m_todayIndex >= m_table.size() || m_table[m_todayIndex].date != today) {
    m_today = today;
    m_todayIndex = FirstRecordOf(m_table, today);
  }
  return m_todayIndex;
}

void DayLogSaver::MarkChanged(std::size_t index) {
  ++m_changes;
  m_firstStale = std::min(m_firstStale, index);
}

std::size_t DayLogSaver::OffsetOfLine(std::size_t index) const {
  if (index == m_renderedRecords) return m_text.size();
  if (index == m_renderStart) return m_renderStartOffset;
  // A day other than the last one rendered from: once a day at most.
  std::size_t offset = 0;
  for (std::size_t line = 0; line < index; ++line) offset = m_text.find('\n', offset) + 1;
  return offset;
}

void DayLogSaver::Render() {
  if (m_firstStale >= m_table.size() && m_renderedRecords == m_table.size()) return;
  const std::size_t offset = OffsetOfLine(m_firstStale);
  m_text.resize(offset);
  AppendDayLines(m_table, m_firstStale, m_text);
  m_renderStart = m_firstStale;
  m_renderStartOffset = offset;
  m_renderedRecords = m_firstStale = m_table.size();
}

std::error_code DayLogSaver::Write() const {
  // A data folder removed while the program runs comes back with the next save.
  CreateDataFolder(m_file.parent_path());
  return ReplaceFileContents(m_file, m_text);
}

void DayLogSaver::StartWrite() {
  if (!HasUnsavedChanges() || m_write.valid()) return;
  Render();
  m_writingChanges = m_changes;
  m_write = RunBeside([this] { return Write(); });
}

}  // namespace flowtally::store
