#include "store/DayLogSaver.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "store/AtomicFile.h"
#include "store/DayLog.h"
#include "util/Diagnostic.h"

namespace flowtally::store {

namespace {

// The one line a log left unread leaves, since the box that follows cannot say why.
void TellUnreadable(const std::filesystem::path& file, std::error_code error) {
  const std::string why =
      error == std::errc::file_too_large ? " is larger than 1 GiB" : " cannot be read (" + error.message() + ")";
  util::SayDiagnostic("flowtally: " + file.string() + why + " and is left as it is; traffic is counted in memory");
}

// Runs `task` on a thread of its own, or here when no thread can be had: the
// work gets done either way, and its result comes back through the future.
template <typename Task>
auto RunBeside(Task task) -> std::future<decltype(task())> {
  try {
    return std::async(std::launch::async, std::move(task));
  } catch (const std::system_error&) {
    std::packaged_task<decltype(task())()> here(std::move(task));
    auto result = here.get_future();
    here();
    return result;
  }
}

template <typename Result>
bool Ready(const std::future<Result>& result) {
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Each of `totals` folded into `table`, as its own fold would have.
void FoldAll(DayTable& table, const DayTable& totals) {
  for (const DayTraffic& day : totals) FoldIntoTable(table, day.date, day.downloaded, day.uploaded);
}

}  // namespace

DayLogSaver::DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
                         std::function<void()> reportFailure)
    : m_table(table), m_clock(clock), m_file(std::move(file)), m_reportFailure(std::move(reportFailure)) {}

DayLogSaver::~DayLogSaver() {
  WaitForWrite();
  if (m_load.valid()) m_load.wait();
  if (m_readRender.valid()) m_readRender.wait();
}

void DayLogSaver::StartLoad() {
  WaitForLoad();
  WaitForReadRender();
  m_text.clear();
  m_renderedRecords = m_firstStale = m_renderStart = m_renderStartOffset = 0;
  m_disk = {};
  m_unwritten.clear();
  m_writing.clear();
  bool whole = false;
  m_countingDate = FormatToday(m_clock);
  DayTable today = TodayFromLogEnd(m_file, m_countingDate, whole);
  m_recordDate.clear();
  // A log its last lines hold whole (or none, or one that cannot be read) is
  // read at once: nothing to wait for.
  if (whole) {
    m_table.clear();
    TakeRead(ReadAndParse(m_file, SumsWanted()));
    return;
  }
  m_table = std::move(today);
  if (m_follower) m_follower->TableRead(SumTable(m_table, m_follower->SumsWanted()));
  m_load = RunBeside([file = m_file, sums = SumsWanted()] { return ReadAndParse(file, sums); });
}

void DayLogSaver::WaitForLoad() {
  if (m_load.valid()) TakeRead(m_load.get());
}

void DayLogSaver::TakeLoadWhenReady() {
  if (m_load.valid() && Ready(m_load)) WaitForLoad();
}

void DayLogSaver::Load() {
  StartLoad();
  WaitForLoad();
}

DayLogSaver::LogRead DayLogSaver::ReadAndParse(const std::filesystem::path& file,
                                                const std::optional<SumsFor>& sums) {
  LogRead read{ReadDayLog(file), {}, std::nullopt};
  if (read.log.file.outcome != FileRead::Outcome::Read) return read;
  read.records = ParseDayLog(read.log.file.bytes);
  // A long history takes a while to sum: here, not on the folding thread.
  if (sums) read.sums = SumTable(read.records, *sums);
  return read;
}

std::optional<SumsFor> DayLogSaver::SumsWanted() const {
  if (!m_follower) return std::nullopt;
  return m_follower->SumsWanted();
}

DayLogSaver::RenderedRead DayLogSaver::RenderOver(std::string bytes, const DayTable& table) {
  std::size_t index = 0;
  std::size_t offset = 0;
  const std::size_t partly = SkipLinesAsRendered(table, index, bytes, offset);
  if (index == table.size() && offset == bytes.size()) return {std::move(bytes), offset};
  bytes.resize(offset);
  AppendDayLines(table, index, bytes);
  return {std::move(bytes), offset + partly};
}

bool DayLogSaver::ReadLog() {
  WaitForReadRender();
  return TakeRead(ReadAndParse(m_file, SumsWanted()));
}

bool DayLogSaver::TakeRead(LogRead read) {
  DayLogRead& log = read.log;
  if (log.file.outcome == FileRead::Outcome::Unreadable) {
    if (!m_unreadable) TellUnreadable(m_file, log.file.error);
    m_unreadable = log.file.error;
    return false;
  }
  m_unreadable.clear();
  m_unreadableReported = false;
  DayTable unwritten = std::move(m_writing);
  m_writing.clear();
  FoldAll(unwritten, m_unwritten);
  m_unwritten = std::move(unwritten);
  if (log.file.outcome == FileRead::Outcome::Missing) {
    // Removed meanwhile (or never there): the days the table holds make it anew.
    m_disk = {};
    if (!m_table.empty()) {
      ++m_changes;
      m_writeWhenRendered = true;
    }
    return true;
  }
  if (log.staleJournal) {
    std::error_code ignored;
    std::filesystem::remove(*log.staleJournal, ignored);
  }
  FoldAll(read.records, m_unwritten);
  if (read.sums) {
    for (const DayTraffic& day : m_unwritten) read.sums->AddFold(day.date, day.downloaded, day.uploaded);
  }
  m_table = std::move(read.records);
  m_recordDate.clear();
  m_disk = {log.file.stamp, 0};
  m_finishedFrom = log.finishedFrom.value_or(SIZE_MAX);
  m_renderedRecords = m_firstStale = m_renderStart = m_table.size();
  // The lines of a long history take a while to render; they are ready long
  // before the first fold, which is the first to change the table.
  m_readRender = RunBeside([this, bytes = std::move(log.file.bytes)]() mutable {
    return RenderOver(std::move(bytes), m_table);
  });
  if (!m_unwritten.empty() || log.finishedFrom) {
    ++m_changes;
    m_writeWhenRendered = true;
  }
  if (m_follower) {
    // Sums taken for a reading the follower did not ask for are taken now.
    m_follower->TableRead(read.sums ? std::move(*read.sums) : SumTable(m_table, m_follower->SumsWanted()));
  }
  return true;
}

void DayLogSaver::WaitForReadRender() {
  if (!m_readRender.valid()) return;
  RenderedRead rendered = m_readRender.get();
  m_text = std::move(rendered.text);
  // A tail finished from its journal is not on the disk yet.
  m_disk.matches = std::min(rendered.matches, m_finishedFrom);
  m_finishedFrom = SIZE_MAX;
  m_renderStartOffset = m_text.size();
}

void DayLogSaver::WaitForWrite() const {
  if (m_write.valid()) m_write.wait();
}

std::error_code DayLogSaver::TakeEndedWrite() {
  if (!m_write.valid() || !Ready(m_write)) return {};
  return TakeWrite(m_write.get());
}

std::error_code DayLogSaver::TakeWrite(const LogWrite& done) {
  m_disk = done.disk;
  if (done.changedOnDisk) {
    // The file's days come first; what this write held joins them.
    ReadLog();
    return {};
  }
  if (done.error) return done.error;
  m_savedChanges = m_writingChanges;
  m_writing.clear();
  return {};
}

bool DayLogSaver::ReportEndedWrite() {
  TakeLoadWhenReady();
  const bool wasWriting = m_write.valid();
  if (TakeEndedWrite()) {
    m_reportFailure();
    return false;
  }
  // What a fold changed while that write ran goes out now, not a fold later.
  if ((wasWriting || m_writeWhenRendered) && !m_write.valid()) StartWrite();
  return true;
}

bool DayLogSaver::FoldAndSave(double& unsavedDownload, double& unsavedUpload) {
  return FoldAndSaveOn(FormatToday(m_clock), unsavedDownload, unsavedUpload);
}

bool DayLogSaver::FoldAtDateChange(double& unsavedDownload, double& unsavedUpload) {
  const std::string today = FormatToday(m_clock);
  if (m_countingDate.empty() || today == m_countingDate) {
    m_countingDate = today;
    return false;
  }
  // The date counted on until now, not today's.
  FoldAndSaveOn(m_countingDate, unsavedDownload, unsavedUpload);
  m_countingDate = today;
  return true;
}

bool DayLogSaver::FoldAndSaveOn(const std::string& date, double& unsavedDownload, double& unsavedUpload) {
  TakeLoadWhenReady();
  const std::error_code failed = TakeEndedWrite();
  if (failed) m_reportFailure();
  if (!Fold(date, unsavedDownload, unsavedUpload)) {
    if (!std::exchange(m_unreadableReported, true)) m_reportFailure();
    return false;
  }
  StartWrite();
  return !failed;
}

std::error_code DayLogSaver::FinishSaving(double& unsavedDownload, double& unsavedUpload) {
  WaitForLoad();
  WaitForWrite();
  // A failed write is tried again below, and a file changed meanwhile read again.
  TakeEndedWrite();
  if (!Fold(FormatToday(m_clock), unsavedDownload, unsavedUpload)) return m_unreadable;
  // Each time someone else has changed the file, it is read again first.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!HasUnsavedChanges()) return {};
    Render();
    BeginWrite();
    const std::error_code error =
        TakeWrite(m_disk.Holds(m_text) ? LogWrite{{}, false, m_disk} : WriteDayLogText(m_file, m_text, m_disk));
    if (m_unreadable) return m_unreadable;
    if (error) return error;
  }
  return HasUnsavedChanges() ? std::make_error_code(std::errc::device_or_resource_busy) : std::error_code();
}

bool DayLogSaver::Fold(const std::string& date, double& unsavedDownload, double& unsavedUpload) {
  if (m_unreadable) ReadLog();
  WaitForReadRender();
  const std::size_t index = RecordOf(date);
  if (unsavedDownload != 0 || unsavedUpload != 0 || index == m_table.size()) {
    FoldIntoRecord(m_table, index, date, unsavedDownload, unsavedUpload);
    FoldIntoTable(m_unwritten, date, unsavedDownload, unsavedUpload);
    MarkChanged(index);
    if (m_follower) m_follower->Folded(date, unsavedDownload, unsavedUpload);
  }
  // The table holds them now, whatever becomes of the write.
  unsavedDownload = 0;
  unsavedUpload = 0;
  return !m_unreadable;
}

std::size_t DayLogSaver::RecordOf(const std::string& date) {
  // Records are only ever appended, so the first of a date stays the first.
  if (date != m_recordDate || m_recordIndex >= m_table.size() || m_table[m_recordIndex].date != date) {
    m_recordDate = date;
    m_recordIndex = FirstRecordOf(m_table, date);
  }
  return m_recordIndex;
}

void DayLogSaver::MarkChanged(std::size_t index) {
  ++m_changes;
  m_firstStale = std::min(m_firstStale, index);
}

std::size_t DayLogSaver::OffsetOfLine(std::size_t index) const {
  if (index == m_renderedRecords) return m_text.size();
  if (index == m_renderStart) return m_renderStartOffset;
  // The last line, today's as a rule: back from the end.
  if (index + 1 == m_renderedRecords) {
    const std::size_t lineFeed = m_text.rfind('\n', m_text.size() - 2);
    return lineFeed == std::string::npos ? 0 : lineFeed + 1;
  }
  // A day other than the last one rendered from: once a day at most.
  std::size_t offset = 0;
  for (std::size_t line = 0; line < index; ++line) offset = m_text.find('\n', offset) + 1;
  return offset;
}

void DayLogSaver::Render() {
  WaitForReadRender();
  if (m_firstStale >= m_table.size() && m_renderedRecords == m_table.size()) return;
  const std::size_t start = OffsetOfLine(m_firstStale);
  // Lines that render as they stood stay, and so does what the file holds of
  // them: a fold below a total's sixth digit changes no byte.
  std::size_t index = m_firstStale;
  std::size_t offset = start;
  const std::size_t partly = SkipLinesAsRendered(m_table, index, m_text, offset);
  if (m_disk.matches > offset) m_disk.matches = offset + std::min(partly, m_disk.matches - offset);
  m_text.resize(offset);
  AppendDayLines(m_table, index, m_text);
  m_renderStart = m_firstStale;
  m_renderStartOffset = start;
  m_renderedRecords = m_firstStale = m_table.size();
}

void DayLogSaver::BeginWrite() {
  m_writingChanges = m_changes;
  FoldAll(m_writing, m_unwritten);
  m_unwritten.clear();
  m_writeWhenRendered = false;
}

void DayLogSaver::StartWrite() {
  // Nothing is written before the start's reading is in: it may hold any day.
  if (!HasUnsavedChanges() || m_write.valid() || m_unreadable || m_load.valid()) return;
  // A table just read is written once its lines are rendered: at the next look.
  if (m_readRender.valid() && !Ready(m_readRender)) return;
  Render();
  BeginWrite();
  if (m_disk.Holds(m_text)) {
    TakeWrite({{}, false, m_disk});
    return;
  }
  m_write = RunBeside([this, disk = m_disk] { return WriteDayLogText(m_file, m_text, disk); });
}

}  // namespace flowtally::store
