// The sampling and drawing of a meter tick: TakeSample, then DrawMeter into a
// QImage of the meter control's designed size (251 x 94), with fresh traffic
// in every tick, one after another. Less than a tick of the running meter,
// which also paints its window and talks to the X server: bench/tick/run.
//   tick_cost [ticks]
// Prints: ticks <n> ns_per_tick <mean>. Under callgrind, collect RunTick only
// (--toggle-collect='*RunTick*') and divide the instructions by the ticks.

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/DrawMeter.h"
#include "meter/Sampling.h"

using namespace flowtally;
using namespace flowtally::meter;

namespace {

constexpr QSize kControl{251, 94};

// Kept out of line so that callgrind can collect exactly the ticks.
[[gnu::noinline]] void RunTick(MeterState& state, QImage& control, int tick) {
  // Traffic that moves the scales now and then, as real traffic does.
  state.m_pendingDownload += static_cast<uint64_t>((tick * 7919) % 200000);
  state.m_pendingUpload += static_cast<uint64_t>((tick * 104729) % 30000);
  TakeSample(state);
  DrawMeter(state, control, kControl);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 5000;

  MeterState state;
  ClearMeterState(state);
  state.m_drawEnabled = 1;
  SetMeterGeometry(state, kControl.width(), kControl.height());
  QImage control(kControl, QImage::Format_RGB32);
  for (int tick = 0; tick < 1000; ++tick) RunTick(state, control, tick);  // fills the history

  const auto start = std::chrono::steady_clock::now();
  for (int tick = 0; tick < ticks; ++tick) RunTick(state, control, tick);
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  std::printf("ticks %d ns_per_tick %.0f\n", ticks, spent.count() / ticks);
  return 0;
}
