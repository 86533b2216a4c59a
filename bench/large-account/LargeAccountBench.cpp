#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "dialogs/StatsDlg.h"
#include "store/AtomicFile.h"
#include "store/Clock.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "store/MonthTotals.h"

// Twenty years of days, as the meter would have written them: one record per
// calendar day with totals of a few hundred megabytes to some gigabytes.
namespace {

constexpr int kYears = 20;

class DayAfterTheLog : public Clock {
 public:
  std::optional<LocalDate> Today() const override { return LocalDate{2025, 1, 1}; }
};

DayTable TwentyYears() {
  DayTable table;
  std::tm day{};
  day.tm_year = 2005 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 1;
  day.tm_hour = 12;
  for (std::time_t at = timegm(&day); ; at += 24 * 60 * 60) {
    std::tm date{};
    gmtime_r(&at, &date);
    if (date.tm_year + 1900 >= 2005 + kYears) break;
    char text[40];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    const double seed = static_cast<double>(table.size() % 97);
    table.push_back({text, 3.1e8 + seed * 4.7e7, 2.2e7 + seed * 3.3e6});
  }
  return table;
}

// The log file of TwentyYears() in a fresh folder, removed at exit.
struct LargeLog {
  std::filesystem::path folder;
  std::filesystem::path file;
  std::size_t records = 0;

  LargeLog() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flowtally-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    file = folder / "stats.dat";
    const DayTable table = TwentyYears();
    records = table.size();
    ReplaceFileContents(file, SerializeDayTable(table));
  }
  ~LargeLog() { std::filesystem::remove_all(folder); }
};

LargeLog& Log() {
  static LargeLog log;
  return log;
}

DayTable LoadedTable() {
  DayTable table;
  LoadDayTable(Log().file, table);
  return table;
}

void Load(benchmark::State& state) {
  for (auto _ : state) {
    DayTable table;
    LoadDayTable(Log().file, table);
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["records"] = static_cast<double>(Log().records);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Log().file));
}

// One fold of the timer: a new day appended (the table searched to its end)
// and the whole log rewritten, synced and renamed.
void FoldAndSave(benchmark::State& state) {
  DayTable table = LoadedTable();
  DayAfterTheLog clock;
  DayLogSaver saver(table, clock, Log().file, [] { std::fprintf(stderr, "save failed\n"); });
  for (auto _ : state) {
    double downloaded = 1000;
    double uploaded = 100;
    saver.FoldAndSave(downloaded, uploaded);
  }
}

void MonthTotalsOfTwentyYears(benchmark::State& state) {
  const DayTable table = LoadedTable();
  for (auto _ : state) benchmark::DoNotOptimize(MonthTotals(table).size());
}

// From the command to the dialog drawn: built, shown, laid out and painted.
void OpenStatistics(benchmark::State& state) {
  const DayTable table = LoadedTable();
  for (auto _ : state) {
    CStatsDlg dialog(table);
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.grab());
    state.PauseTiming();
    dialog.close();
    state.ResumeTiming();
  }
}

// A click of "Months", then of "Days", each drawn.
void SwitchViews(benchmark::State& state) {
  const DayTable table = LoadedTable();
  CStatsDlg dialog(table);
  dialog.show();
  QApplication::processEvents();
  const bool months = state.range(0) != 0;
  for (auto _ : state) {
    if (months) {
      dialog.OnMonths();
    } else {
      dialog.OnDays();
    }
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.grab());
  }
  dialog.close();
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(FoldAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthTotalsOfTwentyYears)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchViews)->ArgName("months")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
