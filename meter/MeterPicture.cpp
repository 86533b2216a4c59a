#include "meter/MeterPicture.h"

#include <algorithm>
#include <cmath>

#include "meter/FormatRate.h"
#include "util/UserText.h"

namespace flowtally::meter {

namespace {

// Bar length in rows, L = sample / scale * half height: in double precision
// and in this order, since another order can move a bar's end by one row.
double BarLength(float sample, float scale, int halfHeight) {
  return static_cast<double>(sample) / static_cast<double>(scale) * halfHeight;
}

// The row a bar ends on, trunc(row), kept within [lowest, highest] before it
// becomes an int: a sample far above its scale (for one tick after a resize)
// gives a length no int can hold. fmax/fmin also take a NaN to a bound.
int EndRow(double row, int lowest, int highest) {
  return static_cast<int>(std::fmin(std::fmax(std::trunc(row), lowest), highest));
}

// A bar runs from the row next to the centre line towards its end row, which
// it does not cover; rows beyond the picture are left out, and so is a bar
// that covers no row.
void AddDownloadBar(std::vector<PictureFill>& fills, int x, int y0, double length) {
  const int top = EndRow(y0 - length, -1, y0 - 1) + 1;
  if (top < y0) fills.push_back({x, top, 1, y0 - top, kDownloadBarColour});
}

void AddUploadBar(std::vector<PictureFill>& fills, int x, int y0, double length, int height) {
  const int end = EndRow(length + y0, y0 + 1, height);
  if (end > y0 + 1) fills.push_back({x, y0 + 1, 1, end - (y0 + 1), kUploadBarColour});
}

using History = std::array<float, g_historyLength>;

// Calls addBar(column, length) for each visible sample above 0; sample i
// (0 the newest) stands in column W - 1 - i. A v of 0 or less adds no bar,
// and a v beyond the history stops at its oldest sample.
template <typename AddBar>
void ForEachBar(const History& history, float scale, const MeterState& state, int width, AddBar addBar) {
  const int bars = std::clamp(state.m_visibleSamples, 0, g_historyLength);
  for (int i = 0; i < bars; ++i) {
    const float sample = history[g_historyLength - 1 - i];
    if (sample > 0.0f) addBar(width - 1 - i, BarLength(sample, scale, state.m_halfHeight));
  }
}

void AddRateTexts(std::vector<PictureText>& texts, const MeterState& state, int height, store::Units units) {
  const std::string maxRate = util::UserText("MeterPicture", "Max rate: ");
  const std::string currentRate = util::UserText("MeterPicture", "Curr rate: ");
  const PictureText rates[] = {
      {3, 3, FormatRate(maxRate.c_str(), state.m_downloadScale, units), kBlackInk, false},
      {3, 17, FormatRate(currentRate.c_str(), state.m_downloadHistory[g_historyLength - 1], units), kBlackInk, false},
      {3, height - 30, FormatRate(maxRate.c_str(), state.m_uploadScale, units), kBlackInk, false},
      {3, height - 16, FormatRate(currentRate.c_str(), state.m_uploadHistory[g_historyLength - 1], units), kBlackInk, false},
  };
  const bool transparent = state.m_transparentText != 0;
  if (transparent) {
    // A white halo, one pixel down-right and one up-left, keeps the black
    // text readable over the bars.
    for (const int offset : {1, -1}) {
      for (const PictureText& rate : rates) {
        texts.push_back({rate.x + offset, rate.y + offset, rate.text, kWhiteInk, false});
      }
    }
  }
  for (PictureText rate : rates) {
    // Opaque text: a white box the size of the text cell hides the bars.
    rate.onWhiteBox = !transparent;
    texts.push_back(std::move(rate));
  }
}

}  // namespace

std::optional<MeterPicture> PictureOfMeter(const MeterState& state, int width, int height, store::Units units) {
  if (state.m_drawEnabled == 0 || width <= 0 || height <= 0) return std::nullopt;
  MeterPicture picture;
  picture.width = width;
  picture.height = height;
  const int y0 = height / 2;
  picture.fills.push_back({0, 0, width, height, kMeterBackground});
  // The centre line spans as many columns as the history has samples,
  // starting at column 2 whatever the width; the picture clips the rest.
  picture.fills.push_back({2, y0, g_historyLength, 1, kCentreLineColour});
  ForEachBar(state.m_downloadHistory, state.m_downloadScale, state, width,
             [&](int x, double length) { AddDownloadBar(picture.fills, x, y0, length); });
  ForEachBar(state.m_uploadHistory, state.m_uploadScale, state, width,
             [&](int x, double length) { AddUploadBar(picture.fills, x, y0, length, height); });
  AddRateTexts(picture.texts, state, height, units);
  return picture;
}

}  // namespace flowtally::meter
