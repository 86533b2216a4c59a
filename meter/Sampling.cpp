#include "meter/Sampling.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace flowtally::meter {

int g_saveCountdown = kTicksPerSave;

namespace {

constexpr float kNoScale = 1.0f;

// The test is on the bits, not the value: only an untouched 1.0 means
// "no scale yet".
bool HasNoScale(float scale) {
  return std::bit_cast<uint32_t>(scale) == std::bit_cast<uint32_t>(kNoScale);
}

using History = std::array<float, g_historyLength>;

// The largest of the newest v - 1 samples, starting from 1.0; ties never replace.
float RescanFrom(const History& history, int firstVisible) {
  float scale = kNoScale;
  for (int i = firstVisible + 1; i < g_historyLength; ++i) {
    if (history[i] > scale) scale = history[i];
  }
  return scale;
}

// One direction's history and scale take a new sample: when the sample about
// to leave the visible part held the scale, the scale is found again among
// the others; the history moves one place left, the sample goes in last, and
// it raises the scale when it is higher.
void ShiftIn(History& history, float& scale, float sample, int firstVisible) {
  if (history[firstVisible] == scale) scale = RescanFrom(history, firstVisible);
  std::memmove(history.data(), history.data() + 1, (g_historyLength - 1) * sizeof(float));
  history[g_historyLength - 1] = sample;
  if (scale < sample) scale = sample;
}

}  // namespace

void ClearMeterState(MeterState& state) {
  state.m_uploadHistory.fill(0.0f);
  state.m_downloadHistory.fill(0.0f);
  state.m_pendingUpload.store(0);
  state.m_pendingDownload.store(0);
  state.m_localAddress = 0;
  state.m_transparentText = 0;
  state.m_unsavedUpload = 0;
  state.m_unsavedDownload = 0;
}

void SetMeterGeometry(MeterState& state, int controlWidth, int controlHeight) {
  state.m_halfHeight = controlHeight / 2;
  state.m_visibleSamples = controlWidth - 2;
}

void RecomputeGeometry(MeterState& state, int controlWidth, int controlHeight) {
  SetMeterGeometry(state, controlWidth, controlHeight);
  const int firstVisible = FirstVisibleIndex(state);
  state.m_downloadScale = RescanFrom(state.m_downloadHistory, firstVisible);
  state.m_uploadScale = RescanFrom(state.m_uploadHistory, firstVisible);
}

int FirstVisibleIndex(const MeterState& state) {
  return g_historyLength - std::clamp(state.m_visibleSamples, 1, g_historyLength);
}

void TakeSample(MeterState& state) {
  // One indivisible take per counter; the same value feeds the scale start,
  // the appended sample and the unsaved total.
  const uint64_t download = state.m_pendingDownload.exchange(0);
  const uint64_t upload = state.m_pendingUpload.exchange(0);
  const float downloadSample = static_cast<float>(download);
  const float uploadSample = static_cast<float>(upload);

  if (HasNoScale(state.m_downloadScale)) state.m_downloadScale = downloadSample;
  if (HasNoScale(state.m_uploadScale)) state.m_uploadScale = uploadSample;

  const int firstVisible = FirstVisibleIndex(state);
  ShiftIn(state.m_downloadHistory, state.m_downloadScale, downloadSample, firstVisible);
  ShiftIn(state.m_uploadHistory, state.m_uploadScale, uploadSample, firstVisible);

  state.m_unsavedDownload += static_cast<double>(download);
  state.m_unsavedUpload += static_cast<double>(upload);
}

void TakePendingIntoUnsaved(MeterState& state) {
  state.m_unsavedDownload += static_cast<double>(state.m_pendingDownload.exchange(0));
  state.m_unsavedUpload += static_cast<double>(state.m_pendingUpload.exchange(0));
}

bool CountDownToSave(int& countdown) {
  if (--countdown > 0) return false;
  countdown = kTicksPerSave;
  return true;
}

}  // namespace flowtally::meter
