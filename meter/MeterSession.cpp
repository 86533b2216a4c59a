#include "meter/MeterSession.h"

#include "meter/CaptureSetupFailure.h"
#include "meter/CaptureStateLine.h"
#include "meter/Sampling.h"
#include "meter/TrayToolTip.h"
#include "store/DataFolder.h"
#include "store/SaveTemporaries.h"
#include "store/SettingsFile.h"
#include "store/UserSettingsFile.h"
#include "util/Diagnostic.h"
#include "util/UserText.h"

namespace flowtally::meter {

using namespace flowtally::store;
using namespace flowtally::capture;
namespace fs = std::filesystem;

MeterSession::MeterSession(MeterFrontEnd& frontEnd, SessionServices services)
    : m_frontEnd(frontEnd),
      m_services(std::move(services)),
      m_dataFolder(GetDataFolder()),
      m_capture(m_state, m_state.m_captureRunning,
                [this] { return m_services.captureSource(CaptureOptions{m_countIpv6.load()}); },
                [&frontEnd](int error) {
                  // Called on the worker thread: the box belongs to the user-interface thread.
                  frontEnd.RunOnUserInterfaceThread([&frontEnd, error] {
                    frontEnd.ShowFailureBox(util::UserText("CaptureSetupFailure", kCaptureSetupFailureText),
                                            CaptureSetupFailureCaption(error));
                  });
                }),
      m_daySaver(g_dayTable, m_services.clock, m_dataFolder / kDayLogFileName, [this] { ShowSaveFailure(); }),
      m_usage(m_services.clock, [this](const LimitAlert& alert) { AnnounceLimitAlert(alert); }) {
  // The tooltip's and the alerts' sums follow the folds.
  m_daySaver.SetFollower(&m_usage);
}

MeterSession::~MeterSession() { m_capture.Stop(); }

void MeterSession::Start(int controlWidth, int controlHeight) {
  m_toolTip = TrayToolTip(0, 0);
  m_frontEnd.SetToolTip(m_toolTip);
  m_state.m_drawEnabled = 1;
  g_saveCountdown = kTicksPerSave;
  SetMeterGeometry(m_state, controlWidth, controlHeight);
  ClearMeterState(m_state);
  LoadSettings();
  LoadDayTable();
  m_state.m_downloadScale = m_state.m_uploadScale = 1.0f;
  if (m_state.m_localAddress == 0) m_state.m_localAddress = m_services.defaultAddress();
  StartCapture();
}

void MeterSession::StartCapture() {
  // Taken by each source the worker makes: the locked filter of its socket
  // passes IPv6 or not, so a change needs a new worker.
  m_countIpv6 = m_usage.Settings().countIpv6;
  m_capture.Start(m_state.m_localAddress);
}

void MeterSession::OnTimer() {
  if (m_finished) return;
  // Where the kernel counts, its counts join the second now ending.
  m_capture.TakeCountedInKernel();
  TakeSample(m_state);
  // Midnight: what was counted until now stays on the day now ended.
  m_daySaver.FoldAtDateChange(m_state.m_unsavedDownload, m_state.m_unsavedUpload);
  m_frontEnd.Redraw();
  // The period's total is the history's once the start's reading is in.
  m_daySaver.TakeLoadWhenReady();
  const TrafficSummary traffic = m_usage.Tick(m_state, g_dayTable);
  std::string toolTip = TrayToolTip(m_capture.Dropped(), m_capture.SetupError(), traffic, m_capture.CountingScope(),
                                    m_capture.Ipv6Unfollowed());
  if (toolTip != m_toolTip) {
    m_toolTip = std::move(toolTip);
    m_frontEnd.SetToolTip(m_toolTip);
  }
  if (CountDownToSave(g_saveCountdown)) {
    FoldAndSave();
  } else {
    m_daySaver.ReportEndedWrite();
  }
}

void MeterSession::OnSize(int controlWidth, int controlHeight) {
  RecomputeGeometry(m_state, controlWidth, controlHeight);
  m_frontEnd.Redraw();
}

std::string MeterSession::CaptureState() const {
  return CaptureStateLine(m_state.m_localAddress, static_cast<uint64_t>(m_state.m_downloadHistory.back()),
                          static_cast<uint64_t>(m_state.m_uploadHistory.back()), m_capture.Dropped(),
                          m_capture.SetupError(), m_capture.Backend(), m_capture.Ipv6Unfollowed());
}

void MeterSession::LoadSettings() {
  CreateDataFolder(m_dataFolder);
  SweepDataFolder(m_dataFolder);
  const StoredSettings settings = ReadSettingsFile(m_dataFolder / kSettingsFileName);
  m_state.m_localAddress = settings.address;
  m_state.m_transparentText = settings.transparentText;
  const fs::path userSettingsFile = m_dataFolder / kUserSettingsFileName;
  const UserSettingsRead read = ReadUserSettings(userSettingsFile);
  m_usage.SetSettings(read.settings);
  m_refused = read.refused;
  m_savedPlace = read.place;
  if (read.limitAlerts && !m_usage.RestoreAlerts(*read.limitAlerts)) {
    util::Warn(userSettingsFile.string() + ": " + kLimitAlertsKey + " is no record of the alerts given, passed over");
  }
}

std::optional<MeterPlace> MeterSession::RememberedPlace() const {
  if (!m_usage.Settings().rememberPosition) return std::nullopt;
  return m_savedPlace;
}

void MeterSession::SavePlace() {
  if (!m_usage.Settings().rememberPosition || !m_shownPlace || m_shownPlace == m_savedPlace) return;
  const fs::path file = m_dataFolder / kUserSettingsFileName;
  if (const std::error_code error = WriteMeterPlace(file, *m_shownPlace)) {
    util::WarnFailure("cannot keep the meter's place in " + file.string(), error.value());
    return;
  }
  m_savedPlace = m_shownPlace;
}

void MeterSession::SaveSettings() {
  const StoredSettings settings{m_state.m_localAddress, m_state.m_transparentText};
  const bool designedSaved = !WriteSettingsFile(m_dataFolder / kSettingsFileName, settings);
  const bool othersSaved = !WriteUserSettings(m_dataFolder / kUserSettingsFileName, m_usage.Settings(), m_refused);
  // One box for both files: they are saved together.
  if (!designedSaved || !othersSaved) ShowSaveFailure();
}

void MeterSession::LoadDayTable() {
  CreateDataFolder(m_dataFolder);
  // A long history is read beside the window and the counting.
  m_daySaver.StartLoad();
}

const DayTable& MeterSession::History() {
  m_daySaver.WaitForLoad();
  return g_dayTable;
}

void MeterSession::FoldAndSave() {
  m_daySaver.FoldAndSave(m_state.m_unsavedDownload, m_state.m_unsavedUpload);
}

void MeterSession::ShowSaveFailure() {
  m_frontEnd.ShowFailureBox(util::UserText("SettingsFile", kSaveFailureText),
                            util::UserText("SettingsFile", kSaveFailureCaption));
}

void MeterSession::AnnounceLimitAlert(const LimitAlert& alert) {
  m_frontEnd.Notify(alert.summary, alert.body);
  // Without it the next start in this period gives the alert again; a box
  // would say more than that is worth.
  const fs::path file = m_dataFolder / kUserSettingsFileName;
  if (const std::error_code error = WriteUserSettingsKey(file, kLimitAlertsKey, m_usage.AlertsRecord())) {
    util::WarnFailure("cannot keep the limit's alert in " + file.string(), error.value());
  }
}

void MeterSession::ApplyOptions(const OptionsChoice& choice) {
  // The same address and the same choice of IPv6 leave the worker alone.
  const bool restart =
      choice.address != m_state.m_localAddress || choice.settings.countIpv6 != m_usage.Settings().countIpv6;
  m_state.m_transparentText = choice.transparentText;
  m_usage.SetSettings(choice.settings);
  m_refused = choice.keptAsInFile;
  if (restart) {
    // Start stops and joins the old worker first, so only the new choice counts.
    m_state.m_localAddress = choice.address;
    StartCapture();
  }
  m_frontEnd.Redraw();
  SaveSettings();
}

void MeterSession::SaveCountedTraffic() { FoldAndSave(); }

void MeterSession::OnMenuExit() {
  FinishCounting();
  m_frontEnd.EndProgram(m_exitStatus);
}

void MeterSession::FinishCounting() {
  if (m_finished) return;
  m_finished = true;
  m_capture.Stop();
  TakePendingIntoUnsaved(m_state);
  // Nobody may be asked anything now: the session or the user is ending the program.
  if (const std::error_code error = m_daySaver.FinishSaving(m_state.m_unsavedDownload, m_state.m_unsavedUpload)) {
    const std::string file = (m_dataFolder / kDayLogFileName).string();
    util::SayDiagnostic(m_services.programName + ": Can't save " + file + ": " + error.message());
    m_exitStatus = kSaveFailedStatus;
  }
  SavePlace();
}

}  // namespace flowtally::meter
