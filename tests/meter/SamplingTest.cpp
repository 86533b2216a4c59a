#include <atomic>
#include <bit>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "meter/Sampling.h"

using namespace flowtally::meter;

namespace {

constexpr int N = g_historyLength;

// A fresh state as start-up leaves it, with a 251 x 94 meter control (v = 249).
struct SamplingTest : ::testing::Test {
  MeterState state;
  void SetUp() override {
    ClearMeterState(state);
    SetMeterGeometry(state, 251, 94);
    state.m_downloadScale = state.m_uploadScale = 1.0f;
  }
  void Tick(uint64_t download, uint64_t upload = 0) {
    state.m_pendingDownload += download;
    state.m_pendingUpload += upload;
    TakeSample(state);
  }
};

TEST_F(SamplingTest, StartUpGeometry) {
  EXPECT_EQ(state.m_halfHeight, 47);
  EXPECT_EQ(state.m_visibleSamples, 249);
  EXPECT_EQ(FirstVisibleIndex(state), N - 249);
}

TEST_F(SamplingTest, IdleTicksKeepBothScalesAtOne) {
  for (int i = 0; i < 5; ++i) {
    Tick(0);
    EXPECT_EQ(std::bit_cast<uint32_t>(state.m_downloadScale), 0x3F800000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(state.m_uploadScale), 0x3F800000u);
  }
}

// Each row: the download samples of successive ticks and the scale after the last.
struct ScaleCase {
  const char* name;
  std::vector<uint64_t> samples;
  float scale;
};

class ScaleTable : public SamplingTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTable, ScaleAfterTicks) {
  for (uint64_t sample : GetParam().samples) Tick(sample);
  EXPECT_EQ(state.m_downloadScale, GetParam().scale) << GetParam().name;
  EXPECT_EQ(state.m_downloadHistory[N - 1], static_cast<float>(GetParam().samples.back()));
}

INSTANTIATE_TEST_SUITE_P(
    Tick, ScaleTable,
    ::testing::Values(ScaleCase{"first traffic", {3000}, 3000.0f},
                      ScaleCase{"equal sample keeps scale", {3000, 3000}, 3000.0f},
                      ScaleCase{"greater sample replaces", {3000, 5000}, 5000.0f},
                      ScaleCase{"smaller sample keeps", {3000, 14}, 3000.0f}),
    [](const ::testing::TestParamInfo<ScaleCase>& row) {
      std::string name = row.param.name;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

// v = 3 makes samples leave the window quickly: window is indices N-3..N-1.
TEST_F(SamplingTest, DepartingScaleWithTwinKeepsValue) {
  SetMeterGeometry(state, 5, 94);
  Tick(500); Tick(500); Tick(0);  // window: 500 500 0
  Tick(0);                        // the first 500 departs; its twin stays
  EXPECT_EQ(state.m_downloadScale, 500.0f);
}

TEST_F(SamplingTest, DepartingScaleWithoutTwinFallsBackToOne) {
  SetMeterGeometry(state, 5, 94);
  Tick(500); Tick(0); Tick(0);
  Tick(0);
  EXPECT_EQ(std::bit_cast<uint32_t>(state.m_downloadScale), 0x3F800000u);
}

TEST_F(SamplingTest, DepartingScaleRescanFindsSmallerStayingSample) {
  SetMeterGeometry(state, 5, 94);
  Tick(500); Tick(200); Tick(100);
  Tick(0);
  EXPECT_EQ(state.m_downloadScale, 200.0f);
}

TEST_F(SamplingTest, ResizeRescanLeavesOldestVisibleOutThenScaleZeroForOneTick) {
  SetMeterGeometry(state, 5, 94);
  Tick(700); Tick(0); Tick(0);   // window N-3..N-1 holds 700 0 0
  RecomputeGeometry(state, 5, 94);
  // The rescan covers only the newest v - 1 samples: the 700 is left out.
  EXPECT_EQ(state.m_downloadScale, 1.0f);
  Tick(0);
  EXPECT_EQ(state.m_downloadScale, 0.0f);
  Tick(0);
  EXPECT_EQ(std::bit_cast<uint32_t>(state.m_downloadScale), 0x3F800000u);
}

TEST_F(SamplingTest, ScalesOfTheTwoDirectionsAreIndependent) {
  Tick(3000, 40);
  EXPECT_EQ(state.m_downloadScale, 3000.0f);
  EXPECT_EQ(state.m_uploadScale, 40.0f);
  EXPECT_EQ(state.m_uploadHistory[N - 1], 40.0f);
}

TEST_F(SamplingTest, TickEmptiesPendingAndAddsToUnsavedExactly) {
  // Far beyond a float's exact range: the unsaved total must stay exact.
  const uint64_t big = (uint64_t{1} << 40) + 1;
  Tick(big, 1514);
  Tick(14, 0);
  EXPECT_EQ(state.m_pendingDownload.load(), 0u);
  EXPECT_EQ(state.m_pendingUpload.load(), 0u);
  EXPECT_EQ(state.m_unsavedDownload, static_cast<double>(big + 14));
  EXPECT_EQ(state.m_unsavedUpload, 1514.0);
}

TEST_F(SamplingTest, WidthsOutsideTheHistoryKeepIndicesInside) {
  for (int width : {0, 1, 2, 3, 1000, 1200, 5000}) {
    RecomputeGeometry(state, width, 94);
    int first = FirstVisibleIndex(state);
    EXPECT_GE(first, 0) << width;
    EXPECT_LT(first, N) << width;
    Tick(100);  // must not reach outside either history
  }
  RecomputeGeometry(state, 1000, 94);
  EXPECT_EQ(state.m_visibleSamples, 998);
  EXPECT_EQ(FirstVisibleIndex(state), 2);
}

TEST(SaveCountdown, FoldsOnEveryTenthTick) {
  int countdown = kTicksPerSave;
  std::vector<int> due;
  for (int tick = 1; tick <= 30; ++tick) {
    if (CountDownToSave(countdown)) due.push_back(tick);
  }
  EXPECT_EQ(due, (std::vector<int>{10, 20, 30}));
}

// A worker thread adds while ticks take: every byte lands in exactly one sample.
TEST(SamplingConcurrency, NoByteLostOrCountedTwice) {
  MeterState state;
  ClearMeterState(state);
  SetMeterGeometry(state, 251, 94);
  constexpr uint64_t kAdds = 200000;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (uint64_t i = 0; i < kAdds; ++i) state.m_pendingDownload.fetch_add(1514 + i % 7);
    done = true;
  });
  while (!done) TakeSample(state);
  worker.join();
  TakeSample(state);
  uint64_t expected = 0;
  for (uint64_t i = 0; i < kAdds; ++i) expected += 1514 + i % 7;
  EXPECT_EQ(state.m_unsavedDownload, static_cast<double>(expected));
}

}  // namespace
