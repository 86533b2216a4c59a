#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>

#include "store/Clock.h"
#include "store/DayLog.h"
#include "store/DayLogWrite.h"
#include "store/DayTraffic.h"
#include "store/TableFollower.h"
#include "store/TableSums.h"

namespace flowtally::store {

// Keeps the daily log on disk in step with the table. Folds run on the
// user-interface thread and change the table there; the writing and syncing
// of the file run on a thread of their own, and the result of a write comes
// back with the next fold. A fold that changes nothing writes nothing, and
// one that changes today's record writes that line, not the whole log (see
// WriteDayLogText).
//
// A failed write calls `reportFailure` (on the folding thread) once, at the
// tick or fold after it; the table keeps every total and each fold tries again until
// a write succeeds. A log that is there but cannot be read is never replaced:
// counting goes on in the table, the user hears of it once, and each fold
// tries to read the file again; once it reads, what was counted meanwhile is
// folded into the records read and written. A log that someone else has
// changed or replaced since the meter last read or wrote it is read again
// the same way before anything is written: what the meter has not yet
// written joins the days the file holds now.
class DayLogSaver {
 public:
  DayLogSaver(DayTable& table, const Clock& clock, std::filesystem::path file,
              std::function<void()> reportFailure);
  // Waits for a write in flight.
  ~DayLogSaver();
  DayLogSaver(const DayLogSaver&) = delete;
  DayLogSaver& operator=(const DayLogSaver&) = delete;

  // Told of each change of the table from now on; null: nobody.
  void SetFollower(TableFollower* follower) { m_follower = follower; }

  // The start-up step, which does not wait for the history: the table holds
  // today's record from the log's last lines at once, and becomes the file's
  // records (a tail a crash left part-written is finished from its journal at
  // the first save) once a thread of its own has read them and taken the
  // follower's sums of them. Folds meanwhile
  // count into the table and join the records read; nothing is written before.
  void StartLoad();
  // Returns once the table holds the file's records (what Statistics shows).
  void WaitForLoad();
  // Takes the start's reading once it is in, without waiting for it (a
  // tick's look, and each fold's).
  void TakeLoadWhenReady();
  // StartLoad, then WaitForLoad.
  void Load();

  // The tick's fold into today's record. Zeroes both totals; false when
  // this fold reports a failure: the write before it failed, or the log
  // still cannot be read.
  bool FoldAndSave(double& unsavedDownload, double& unsavedUpload);

  // Each tick, once it has taken its sample: the first tick that sees
  // another local date than the tick before it (or the load) folds the
  // totals counted until then into that earlier date and saves, so that the
  // seconds before midnight stay on their day, month and billing period;
  // counting goes on into the new date. True when it folded.
  bool FoldAtDateChange(double& unsavedDownload, double& unsavedUpload);

  // The tick's look at the write between folds: a write that has ended in
  // failure since the last look is told within a tick (false then), and what
  // a fold changed while a write was running, or what a log read again
  // needs, is written once it can be.
  bool ReportEndedWrite();

  // The last save of an orderly end: waits for a write in flight, folds and
  // writes at once, and never reports to the user; the caller tells what
  // failed and ends.
  std::error_code FinishSaving(double& unsavedDownload, double& unsavedUpload);

  // Returns once no write is in flight; its result still comes back with
  // the next fold.
  void WaitForWrite() const;

 private:
  // The lines of a table just read, and how much of them the file holds.
  struct RenderedRead {
    std::string text;
    std::size_t matches = 0;
  };

  // The file read, its records parsed and summed as the follower wants
  // them, off the folding thread.
  struct LogRead {
    DayLogRead log;
    DayTable records;
    std::optional<TableSums> sums;
  };
  static LogRead ReadAndParse(const std::filesystem::path& file, const std::optional<SumsFor>& sums);
  std::optional<SumsFor> SumsWanted() const;

  // The lines of `table`, rendered into the room of `bytes`, the file they
  // were read from: a log the meter wrote renders to its own bytes, which
  // then stay as they are.
  static RenderedRead RenderOver(std::string bytes, const DayTable& table);

  // Gives the result of a write that has ended since the last fold; none
  // when it succeeded or nothing ended.
  std::error_code TakeEndedWrite();
  std::error_code TakeWrite(const LogWrite& done);
  // Folds the totals into the record of `date`; false while the log cannot be read.
  bool Fold(const std::string& date, double& unsavedDownload, double& unsavedUpload);
  bool FoldAndSaveOn(const std::string& date, double& unsavedDownload, double& unsavedUpload);
  // The table becomes the file's records, with what no write has saved yet
  // folded in; false when the file cannot be read.
  bool ReadLog();
  bool TakeRead(LogRead read);
  void WaitForReadRender();
  std::size_t RecordOf(const std::string& date);
  void MarkChanged(std::size_t index);
  bool HasUnsavedChanges() const { return m_changes != m_savedChanges; }
  // Brings m_text up to the table, rendering only from the first change on.
  void Render();
  std::size_t OffsetOfLine(std::size_t index) const;
  // Hands the unwritten totals over to the write that begins now.
  void BeginWrite();
  void StartWrite();

  DayTable& m_table;
  const Clock& m_clock;
  const std::filesystem::path m_file;
  std::function<void()> m_reportFailure;
  TableFollower* m_follower = nullptr;

  // Why the log could not be read; empty once it was read (or was missing).
  std::error_code m_unreadable;
  bool m_unreadableReported = false;

  // The table's lines as last rendered; a write in flight reads it, so it
  // changes only while none is.
  std::string m_text;
  std::size_t m_renderedRecords = 0;
  std::size_t m_firstStale = 0;  // the first record changed since the render
  // Where the last render started, so today's line is found again at once.
  std::size_t m_renderStart = 0;
  std::size_t m_renderStartOffset = 0;
  // The start's reading, until the folding thread takes it.
  std::future<LogRead> m_load;
  // A table just read is rendered beside the folds; none change it meanwhile.
  std::future<RenderedRead> m_readRender;
  // Where the file's own bytes end, when a tail was finished from a journal.
  std::size_t m_finishedFrom = SIZE_MAX;
  // Set when a table read again has something to write: written as soon as rendered.
  bool m_writeWhenRendered = false;

  // The file as the last reading or write left it.
  LogOnDisk m_disk;

  // Each change counts one; a write saves the changes counted when it began.
  uint64_t m_changes = 0;
  uint64_t m_savedChanges = 0;
  uint64_t m_writingChanges = 0;
  std::future<LogWrite> m_write;

  // What the folds added that no write has saved: those since the last write
  // began, and those of the write in flight and of writes that failed. Folded
  // into the file's own records when it must be read again.
  DayTable m_unwritten;
  DayTable m_writing;

  // The date the last tick (or the load) saw: the day of the unsaved totals.
  std::string m_countingDate;

  // The first record of the date folded into last, searched for once per date.
  std::string m_recordDate;
  std::size_t m_recordIndex = 0;
};

}  // namespace flowtally::store
