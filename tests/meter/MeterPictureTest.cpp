#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "meter/MeterPicture.h"
#include "meter/Sampling.h"

using namespace flowtally::meter;

namespace {

constexpr int N = g_historyLength;

// A meter as start-up leaves it for a control of width x height.
void Start(MeterState& state, int width, int height) {
  ClearMeterState(state);
  state.m_drawEnabled = 1;
  state.m_downloadScale = state.m_uploadScale = 1.0f;
  SetMeterGeometry(state, width, height);
}

MeterPicture PictureOf(const MeterState& state, int width, int height) {
  const std::optional<MeterPicture> picture = PictureOfMeter(state, width, height);
  EXPECT_TRUE(picture.has_value());
  return picture.value_or(MeterPicture{});
}

// The bars: every fill after the background and the centre line.
std::vector<PictureFill> Bars(const MeterPicture& picture) {
  return {picture.fills.begin() + 2, picture.fills.end()};
}

TEST(MeterPictureTest, NoPictureWhileDrawingIsOffOrForAnEmptyControl) {
  MeterState state;
  Start(state, 251, 94);
  EXPECT_FALSE(PictureOfMeter(state, 251, 0));
  EXPECT_FALSE(PictureOfMeter(state, 0, 94));
  state.m_drawEnabled = 0;
  EXPECT_FALSE(PictureOfMeter(state, 251, 94));
}

TEST(MeterPictureTest, BackgroundAndTheCentreLineOverAsManyColumnsAsAHistoryHasSamples) {
  for (const auto& [width, height] : {std::pair{251, 94}, {251, 80}, {1000, 58}, {40, 41}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    MeterState state;
    Start(state, width, height);
    const MeterPicture picture = PictureOf(state, width, height);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    ASSERT_GE(picture.fills.size(), 2u);
    EXPECT_EQ(picture.fills[0], (PictureFill{0, 0, width, height, kMeterBackground}));
    EXPECT_EQ(picture.fills[1], (PictureFill{2, height / 2, N, 1, kCentreLineColour}));
    EXPECT_TRUE(Bars(picture).empty()) << "an idle line has no bars";
  }
}

struct BarCase {
  const char* name;
  float sample;
  float scale;
  std::vector<PictureFill> bars;  // download's, then upload's
};

// A control 58 px high (y0 = half height = 29) and 251 wide: the newest
// sample of both directions stands in column 250.
TEST(MeterPictureTest, EachBarsColumnRowsAndColour) {
  const BarCase cases[] = {
      {"half the scale: L = 14.5", 500, 1000,
       {{250, 15, 1, 14, kDownloadBarColour}, {250, 30, 1, 13, kUploadBarColour}}},
      {"at the scale: one row short of the half height", 1000, 1000,
       {{250, 1, 1, 28, kDownloadBarColour}, {250, 30, 1, 28, kUploadBarColour}}},
      {"far above the scale: clipped at the edges", 1e9f, 1000,
       {{250, 0, 1, 29, kDownloadBarColour}, {250, 30, 1, 28, kUploadBarColour}}},
      {"too short to cover a row", 14, 1000, {}},
      {"L just above 2: download covers two rows, upload one", 70, 1000,
       {{250, 27, 1, 2, kDownloadBarColour}, {250, 30, 1, 1, kUploadBarColour}}},
      {"zero: no bar", 0, 1000, {}},
  };
  for (const BarCase& row : cases) {
    SCOPED_TRACE(row.name);
    MeterState state;
    Start(state, 251, 58);
    state.m_downloadHistory[N - 1] = state.m_uploadHistory[N - 1] = row.sample;
    state.m_downloadScale = state.m_uploadScale = row.scale;
    EXPECT_EQ(Bars(PictureOf(state, 251, 58)), row.bars);
  }
}

TEST(MeterPictureTest, TheOldestVisibleSampleStandsInColumnTwoAndNoneBeyondTheHistory) {
  MeterState state;
  Start(state, 251, 58);
  state.m_downloadScale = 1000;
  state.m_downloadHistory[N - state.m_visibleSamples] = 1000;
  state.m_downloadHistory[N - state.m_visibleSamples - 1] = 1000;  // not visible
  EXPECT_EQ(Bars(PictureOf(state, 251, 58)), (std::vector<PictureFill>{{2, 1, 1, 28, kDownloadBarColour}}));

  // No visible sample, or more than a history holds.
  state.m_downloadHistory.fill(1000);
  for (const int visible : {0, -5}) {
    state.m_visibleSamples = visible;
    EXPECT_TRUE(Bars(PictureOf(state, 251, 58)).empty()) << visible;
  }
  state.m_visibleSamples = 5000;
  EXPECT_EQ(Bars(PictureOf(state, 1200, 58)).size(), static_cast<size_t>(N));
}

std::vector<PictureText> Black(int height, const char* maxDown, const char* currDown, const char* maxUp,
                               const char* currUp, bool onWhiteBox) {
  return {{3, 3, maxDown, kBlackInk, onWhiteBox},
          {3, 17, currDown, kBlackInk, onWhiteBox},
          {3, height - 30, maxUp, kBlackInk, onWhiteBox},
          {3, height - 16, currUp, kBlackInk, onWhiteBox}};
}

TEST(MeterPictureTest, FourRateTextsOnWhiteBoxes) {
  // Idle, both scales 1.0: a control 80 px high has its upload texts at rows 50 and 64.
  MeterState idle;
  Start(idle, 251, 80);
  EXPECT_EQ(PictureOf(idle, 251, 80).texts,
            Black(80, "Max rate: 8 b/s", "Curr rate: 0 b/s", "Max rate: 8 b/s", "Curr rate: 0 b/s", true));

  MeterState state;
  Start(state, 251, 94);
  state.m_downloadHistory[N - 1] = 144;
  state.m_uploadHistory[N - 1] = 127;
  state.m_downloadScale = 131072;
  state.m_uploadScale = 128;
  EXPECT_EQ(PictureOf(state, 251, 94).texts, Black(94, "Max rate: 1.00 Mb/s", "Curr rate: 1.13 Kb/s",
                                                   "Max rate: 1.00 Kb/s", "Curr rate: 1016 b/s", true));
}

TEST(MeterPictureTest, TransparentTextHasAWhiteCopyDownRightAndUpLeftFirstAndNoBoxes) {
  MeterState state;
  Start(state, 251, 94);
  state.m_transparentText = 1;
  const std::vector<PictureText> black =
      Black(94, "Max rate: 8 b/s", "Curr rate: 0 b/s", "Max rate: 8 b/s", "Curr rate: 0 b/s", false);
  std::vector<PictureText> expected;
  for (const int offset : {1, -1}) {
    for (PictureText text : black) {
      text.x += offset;
      text.y += offset;
      text.colour = kWhiteInk;
      expected.push_back(text);
    }
  }
  expected.insert(expected.end(), black.begin(), black.end());
  EXPECT_EQ(PictureOf(state, 251, 94).texts, expected);
}

}  // namespace
