#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/StatsDlg.h"
#include "store/AtomicFile.h"
#include "store/Clock.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "store/MonthTotals.h"

using namespace flowtally;
using namespace flowtally::store;

// The daily log at three sizes: empty, twenty years of days as the meter
// would have written them, and five million records (about 200 MB, a log
// grown by a fault or by hand). For each: the start-up's reading, a fold on
// the user-interface thread with and without traffic (with traffic the
// write of the whole log runs meanwhile: on the largest log that is the
// fold on a slow disk), the writes an idle minute makes, and the Statistics
// dialog opened and switched to Months.
//   large_account_bench [--benchmark_filter=...]
// The logs are made in the system's temporary folder (TMPDIR), so that
// writes and syncs reach a real disk there.
namespace {

enum Log { kEmpty, kTwentyYears, kFiveMillion };
constexpr std::array<const char*, 3> kLogNames = {"empty", "twenty years", "five million rows"};
constexpr std::size_t kFiveMillionRecords = 5'000'000;
// Today, for the folds: the last day of the log, so that each fold finds its
// record at the end of the table.
constexpr const char* kTodayOfEmptyLog = "2025-01-01";
// A fold with traffic: ten busy seconds.
constexpr double kFoldedDownload = 1e6;
constexpr double kFoldedUpload = 1e5;

// One record per calendar day from 2005-01-01, with totals of a few hundred
// megabytes to some gigabytes.
DayTable Days(std::size_t count) {
  DayTable table;
  table.reserve(count);
  std::tm day{};
  day.tm_year = 2005 - 1900;
  day.tm_mday = 1;
  day.tm_hour = 12;
  for (std::time_t at = timegm(&day); table.size() < count; at += 24 * 60 * 60) {
    std::tm date{};
    gmtime_r(&at, &date);
    char text[40];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    const double seed = static_cast<double>(table.size() % 97);
    // Six significant digits, as most real totals have.
    table.push_back({text, 3.12345e8 + seed * 4.7e7, 2.23456e7 + seed * 3.3e6});
  }
  return table;
}

std::size_t RecordsOf(Log log) {
  switch (log) {
    case kEmpty:
      return 0;
    case kTwentyYears:
      return 7305;  // 2005-01-01 to 2024-12-31
    case kFiveMillion:
      return kFiveMillionRecords;
  }
  return 0;
}

// Today's date text as the clock of the folds gives it.
class FixedDay : public Clock {
 public:
  explicit FixedDay(const std::string& date) {
    std::sscanf(date.c_str(), "%d-%d-%d", &m_date.year, &m_date.month, &m_date.day);
  }
  std::optional<LocalDate> Today() const override { return m_date; }

 private:
  LocalDate m_date;
};

// The log file in a fresh folder, removed at exit.
struct LogFile {
  std::filesystem::path folder;
  std::filesystem::path file;
  std::string today = kTodayOfEmptyLog;
  std::size_t records = 0;
  std::uintmax_t bytes = 0;

  explicit LogFile(Log log) {
    std::string pattern = (std::filesystem::temp_directory_path() / "flowtally-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    file = folder / "stats.dat";
    const DayTable table = Days(RecordsOf(log));
    if (!table.empty()) today = table.back().date;
    records = table.size();
    if (ReplaceFileContents(file, SerializeDayTable(table))) std::fprintf(stderr, "cannot write %s\n", file.c_str());
    bytes = std::filesystem::file_size(file);
  }
  ~LogFile() { std::filesystem::remove_all(folder); }

  // The file as it was made, after a benchmark that folded into it.
  void Restore() const {
    const std::filesystem::path copy = folder / "made.dat";
    if (!std::filesystem::exists(copy)) std::filesystem::copy_file(file, copy);
    std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
  }
};

LogFile& File(Log log) {
  static std::array<std::unique_ptr<LogFile>, 3> files;
  if (!files[log]) {
    files[log] = std::make_unique<LogFile>(log);
    files[log]->Restore();  // keeps the copy
  }
  return *files[log];
}

Log LogOf(const benchmark::State& state) { return static_cast<Log>(state.range(0)); }

void Describe(benchmark::State& state, const LogFile& file) {
  state.SetLabel(kLogNames[static_cast<std::size_t>(state.range(0))]);
  state.counters["records"] = static_cast<double>(file.records);
  state.counters["MB"] = static_cast<double>(file.bytes) / 1e6;
}

// The bytes this process has made dirty for the disk so far (whole pages).
uint64_t WrittenToDisk() {
  std::ifstream io("/proc/self/io");
  std::string field;
  uint64_t value = 0;
  while (io >> field >> value) {
    if (field == "write_bytes:") return value;
  }
  return 0;
}

DayTable LoadedTable(Log log) {
  DayTable table;
  LoadDayTable(File(log).file, table);
  return table;
}

// The log read into the table: what Statistics waits for at the start
// (`whole`), or what the start itself waits for, today's record, the rest
// read beside it.
void Loading(benchmark::State& state, bool whole) {
  const LogFile& file = File(LogOf(state));
  const FixedDay clock(file.today);
  for (auto _ : state) {
    DayTable table;
    auto saver = std::make_unique<DayLogSaver>(table, clock, file.file, [] {});
    if (whole) {
      saver->Load();
    } else {
      saver->StartLoad();
    }
    benchmark::DoNotOptimize(table.data());
    state.PauseTiming();
    saver.reset();
    state.ResumeTiming();
  }
  Describe(state, file);
}

void Load(benchmark::State& state) { Loading(state, true); }
void StartLoad(benchmark::State& state) { Loading(state, false); }

// Folds on the user-interface thread, each as a tick makes it, with or
// without traffic (a megabyte down and 100 kB up: enough to change a total's
// six digits at each fold); over six more folds, a minute of ticks, `writes
// per minute` counts the saves that reached the disk and `disk bytes per
// fold` what they made dirty for it (write_bytes of /proc/self/io, whole pages).
void Fold(benchmark::State& state, bool traffic) {
  const LogFile& file = File(LogOf(state));
  file.Restore();
  const FixedDay clock(file.today);
  DayTable table;
  DayLogSaver saver(table, clock, file.file, [] { std::fprintf(stderr, "save failed\n"); });
  saver.Load();
  // The first fold comes ten seconds after the start, when the lines rendered
  // at the start are long ready.
  double none = 0;
  saver.FoldAndSave(none, none);
  for (auto _ : state) {
    // Ten seconds apart, the write of each fold has ended before the next:
    // the fold takes its result and hands the next write over, which then
    // writes and syncs while the fold returns.
    state.PauseTiming();
    saver.WaitForWrite();
    state.ResumeTiming();
    double downloaded = traffic ? kFoldedDownload : 0;
    double uploaded = traffic ? kFoldedUpload : 0;
    saver.FoldAndSave(downloaded, uploaded);
  }
  Describe(state, file);

  int writes = 0;
  saver.WaitForWrite();
  const uint64_t writtenBefore = WrittenToDisk();
  for (int fold = 0; fold < 6; ++fold) {
    const uint64_t before = WrittenToDisk();
    double downloaded = traffic ? kFoldedDownload : 0;
    double uploaded = traffic ? kFoldedUpload : 0;
    saver.FoldAndSave(downloaded, uploaded);
    saver.WaitForWrite();
    if (WrittenToDisk() != before) ++writes;
  }
  state.counters["writes per minute"] = writes;
  state.counters["disk bytes per fold"] = static_cast<double>(WrittenToDisk() - writtenBefore) / 6;
}

void IdleFold(benchmark::State& state) { Fold(state, false); }
void TrafficFold(benchmark::State& state) { Fold(state, true); }

// From the command to the dialog drawn: built, shown, laid out and painted.
void OpenStatistics(benchmark::State& state) {
  const DayTable table = LoadedTable(LogOf(state));
  for (auto _ : state) {
    CStatsDlg dialog(table);
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.grab());
    state.PauseTiming();
    dialog.close();
    state.ResumeTiming();
  }
  Describe(state, File(LogOf(state)));
}

// A click of "Months", drawn, with the dialog open on the days.
void SwitchToMonths(benchmark::State& state) {
  const DayTable table = LoadedTable(LogOf(state));
  CStatsDlg dialog(table);
  dialog.show();
  QApplication::processEvents();
  for (auto _ : state) {
    dialog.OnMonths();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.grab());
    state.PauseTiming();
    dialog.OnDays();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  dialog.close();
  Describe(state, File(LogOf(state)));
}

void MonthTotalsOf(benchmark::State& state) {
  const DayTable table = LoadedTable(LogOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(MonthTotals(table).size());
  Describe(state, File(LogOf(state)));
}

void EachLog(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("log")->Arg(kEmpty)->Arg(kTwentyYears)->Arg(kFiveMillion)->Unit(benchmark::kMillisecond);
}

void EachLogInMicroseconds(benchmark::internal::Benchmark* benchmark) {
  EachLog(benchmark);
  benchmark->Unit(benchmark::kMicrosecond);
}

// Each start waits, untimed, for its reading to end: a few are enough.
BENCHMARK(StartLoad)->Apply(EachLogInMicroseconds)->Iterations(20);
BENCHMARK(Load)->Apply(EachLog);
BENCHMARK(IdleFold)->Apply(EachLogInMicroseconds);
// Each fold waits, untimed, for a write of the whole log: a few are enough.
BENCHMARK(TrafficFold)->Apply(EachLogInMicroseconds)->Iterations(20);
BENCHMARK(MonthTotalsOf)->Apply(EachLog);
BENCHMARK(OpenStatistics)->Apply(EachLog);
BENCHMARK(SwitchToMonths)->Apply(EachLog);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
