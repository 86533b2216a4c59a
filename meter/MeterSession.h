#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterFrontEnd.h"
#include "meter/MeterState.h"
#include "meter/UsageWatch.h"
#include "store/Clock.h"
#include "store/DayLogSaver.h"
#include "store/MeterPlace.h"
#include "store/UserSettings.h"

namespace flowtally::meter {

// The exit status when the last save failed.
inline constexpr int kSaveFailedStatus = 1;

// What the session needs of the system around it; the front end passes the
// real services, tests pass fakes.
struct SessionServices {
  // Makes the capture's source, counting what `options` say; called on the
  // capture worker's thread.
  std::function<std::unique_ptr<capture::DatagramSource>(const capture::CaptureOptions& options)> captureSource;
  // The address to watch when the settings name none (network byte order).
  std::function<uint32_t()> defaultAddress;
  const store::Clock& clock;
  // Said before the last save's failure on standard error: the program's name.
  std::string programName;
};

// What the Options dialog hands back on OK.
struct OptionsChoice {
  uint32_t address = 0;  // network byte order
  int32_t transparentText = 0;
  store::UserSettings settings;
};

// The meter's run, the same under every front end: it owns MeterState, the
// capture worker, the day log's saver, flowtally.ini's settings and the
// usage watch, and does the work of the meter window's handlers. The front
// end owns the windows, the one-second timer and the event loop, calls the
// handlers below from them on its user-interface thread, and paints
// PictureOfMeter(Meter(), ...) when asked to redraw.
class MeterSession {
 public:
  MeterSession(MeterFrontEnd& frontEnd, SessionServices services);
  // Stops and joins the worker.
  ~MeterSession();
  MeterSession(const MeterSession&) = delete;
  MeterSession& operator=(const MeterSession&) = delete;

  // The meter's start-up steps, in order, for a meter control of the given
  // size: drawing on, geometry, MeterState cleared, both settings files and
  // the daily log read, the scales reset, the default address where none is
  // set, and the capture worker started. The front end starts its timer
  // right after.
  void Start(int controlWidth, int controlHeight);

  // The one-second tick: the kernel's counts, the sample, at a new local
  // date the fold into the day ended, a redraw, the tooltip, the limit
  // alerts, and every tenth tick FoldAndSave (between them, a failed write
  // is told within a tick). Nothing once finished.
  void OnTimer();

  // The meter control has a new size: geometry and scales recomputed, redrawn.
  void OnSize(int controlWidth, int controlHeight);

  // The place flowtally.ini keeps for the meter window, read at Start; none
  // while "Remember position" is off. StartingPlace says whether it still fits.
  std::optional<store::MeterPlace> RememberedPlace() const;
  // The meter window was moved or resized to `place`: kept by FinishCounting
  // while "Remember position" is on.
  void OnPlaced(const store::MeterPlace& place) { m_shownPlace = place; }

  // Options' OK: a new address, or another choice of IPv6, restarts the
  // worker on it; the text style and the billing settings take effect; both
  // settings files are saved (SaveSettings), a failure in one box.
  void ApplyOptions(const OptionsChoice& choice);

  // Folds what the ticks took so far into the daily log and saves it while
  // counting goes on (the desktop session asking to save its data); what the
  // worker counted since the last tick stays for the next sample.
  void SaveCountedTraffic();

  // Exit: FinishCounting, then the front end ends the program with
  // ExitStatus().
  void OnMenuExit();

  // The orderly end, once: stops the worker, folds everything counted and
  // saves it, and keeps the window's place when it is to be remembered. A
  // failed save is said on standard error, never in a box; one of the daily
  // log makes ExitStatus() kSaveFailedStatus. Touches nothing of the front end,
  // so it may run while the window system is gone.
  void FinishCounting();
  int ExitStatus() const { return m_exitStatus; }

  const MeterState& Meter() const { return m_state; }
  const store::UserSettings& Settings() const { return m_usage.Settings(); }

  // --verbose's line for the last tick: the watched address, the backend,
  // the sample's bytes and the drops, or why nothing is counted.
  std::string CaptureState() const;

 private:
  void LoadSettings();
  void SaveSettings();
  void LoadDayTable();
  void FoldAndSave();
  // (Re)starts the capture worker on the watched address, counting IPv6 as
  // flowtally.ini says.
  void StartCapture();
  void ShowSaveFailure();
  void SavePlace();

  MeterFrontEnd& m_frontEnd;
  SessionServices m_services;
  const std::filesystem::path m_dataFolder;
  MeterState m_state;
  // countIpv6 as the capture worker started last took it; its thread reads it.
  std::atomic<bool> m_countIpv6{false};
  capture::CaptureWorker m_capture;
  store::DayLogSaver m_daySaver;
  // The tooltip's figures and the data limit's alerts; holds flowtally.ini's settings.
  UsageWatch m_usage;
  std::string m_toolTip;
  // The place flowtally.ini held at the start, and the window's last one.
  std::optional<store::MeterPlace> m_savedPlace;
  std::optional<store::MeterPlace> m_shownPlace;
  bool m_finished = false;
  int m_exitStatus = 0;
};

}  // namespace flowtally::meter
