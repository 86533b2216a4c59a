#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meter/CaptureSetupFailure.h"
#include "meter/MeterSession.h"
#include "meter/Sampling.h"
#include "store/DataFolder.h"
#include "store/DayTraffic.h"
#include "store/SettingsFile.h"
#include "store/UserSettingsFile.h"
#include "support/CraftedDatagram.h"
#include "support/FakeDatagramSource.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

using namespace flowtally::meter;
using namespace flowtally::store;

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string text;
  std::string caption;
  bool operator==(const Box&) const = default;
};

// A front end that notes what the session asks of it; posted tasks wait
// until the test runs them, as an event loop would.
class RecordingFrontEnd final : public MeterFrontEnd {
 public:
  int redraws = 0;
  std::vector<Box> boxes;
  std::vector<std::string> toolTips;
  std::vector<std::pair<std::string, std::string>> notifications;
  std::vector<int> ends;

  void Redraw() override { ++redraws; }
  void ShowFailureBox(const std::string& text, const std::string& caption) override {
    boxes.push_back({text, caption});
  }
  void SetToolTip(const std::string& text) override { toolTips.push_back(text); }
  void Notify(const std::string& summary, const std::string& body) override {
    notifications.emplace_back(summary, body);
  }
  void EndProgram(int status) override { ends.push_back(status); }
  void RunOnUserInterfaceThread(std::function<void()> task) override {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(std::move(task));
  }
  // Runs what was posted so far; true when there was anything.
  bool RunPosted() {
    std::vector<std::function<void()>> posted;
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      posted.swap(m_posted);
    }
    for (const auto& task : posted) task();
    return !posted.empty();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_posted;
};

const char* const kWatched = "192.0.2.10";
const char* const kOther = "192.0.2.20";

// A session on a fake capture and a simulated clock, its data folder in a
// temporary folder; the test gives the ticks.
struct MeterSessionTest : ::testing::Test {
  TempDir home;
  ScopedEnv appData{"APPDATA", home.path().c_str()};
  SimulatedClock clock{StartOfDay(2024, 3, 5)};
  RecordingFrontEnd frontEnd;
  DatagramFeed feed;
  int openError = 0;
  std::atomic<int> sourcesMade{0};
  std::atomic<bool> lastCountIpv6{false};
  std::unique_ptr<MeterSession> session;

  fs::path DataFolder() const { return home.path() / "Flowtally"; }
  std::string Log() const { return ReadWholeFile(DataFolder() / "stats.dat"); }

  void StartSession() {
    session = std::make_unique<MeterSession>(
        frontEnd, SessionServices{[this](const flowtally::capture::CaptureOptions& options) {
                                    // Set before the count that tests wait on.
                                    lastCountIpv6 = options.countIpv6;
                                    ++sourcesMade;
                                    return std::make_unique<FakeDatagramSource>(feed, openError);
                                  },
                                  [] { return Ipv4(kWatched); }, clock, "flowtally"});
    session->Start(251, 94);
  }
  void TearDown() override {
    session.reset();
    g_dayTable.clear();
  }

  // One upload datagram of `bytes` (total length + 14) from the watched address.
  void CountUpload(uint16_t bytes) {
    const uint64_t before = session->Meter().m_pendingUpload.load();
    feed.Push(Ipv4Header(kWatched, "10.9.9.9", static_cast<uint16_t>(bytes - 14)));
    EXPECT_TRUE(WaitUntil([&] { return session->Meter().m_pendingUpload.load() == before + bytes; }));
  }
  void Ticks(int count, uint16_t bytesEach) {
    for (int i = 0; i < count; ++i) {
      if (bytesEach) CountUpload(bytesEach);
      session->OnTimer();
    }
  }
};

TEST_F(MeterSessionTest, StartsOnTheDefaultAddressWithTheGeometryOfItsControl) {
  StartSession();
  const MeterState& meter = session->Meter();
  EXPECT_EQ(meter.m_localAddress, Ipv4(kWatched));
  EXPECT_EQ(meter.m_drawEnabled, 1);
  EXPECT_TRUE(meter.m_captureRunning);
  EXPECT_EQ(meter.m_halfHeight, 47);
  EXPECT_EQ(meter.m_visibleSamples, 249);
  EXPECT_EQ(meter.m_downloadScale, 1.0f);
  EXPECT_EQ(frontEnd.toolTips, std::vector<std::string>{"Flowtally"});
  EXPECT_TRUE(WaitUntil([&] { return sourcesMade == 1; }));
  EXPECT_TRUE(fs::is_directory(DataFolder()));
}

TEST_F(MeterSessionTest, StartsOnTheStoredAddressAndSettings) {
  CreateDataFolder(DataFolder());
  ASSERT_FALSE(WriteSettingsFile(DataFolder() / kSettingsFileName, {Ipv4(kOther), 1}));
  ASSERT_FALSE(WriteUserSettings(DataFolder() / kUserSettingsFileName, {5, 1000, 80, true, {}}));
  StartSession();
  EXPECT_EQ(session->Meter().m_localAddress, Ipv4(kOther));
  EXPECT_EQ(session->Meter().m_transparentText, 1);
  EXPECT_EQ(session->Settings(), (UserSettings{5, 1000, 80, true, {}}));
  EXPECT_TRUE(WaitUntil([&] { return sourcesMade == 1; }));
  EXPECT_TRUE(lastCountIpv6);
}

TEST_F(MeterSessionTest, EachTickSamplesRedrawsAndRenewsTheToolTipAndTheTenthSaves) {
  StartSession();
  Ticks(1, 1000);
  EXPECT_EQ(session->Meter().m_uploadHistory.back(), 1000.0f);
  EXPECT_EQ(frontEnd.redraws, 1);
  EXPECT_EQ(frontEnd.toolTips.back(), "Flowtally\nDownload: 0 b/s\nUpload: 7.81 Kb/s\nToday: 0 bytes down, 1000 bytes up");
  EXPECT_EQ(session->CaptureState(), "watching 192.0.2.10: 0 bytes down, 1000 up, 0 datagrams dropped");
  Ticks(8, 0);
  EXPECT_FALSE(fs::exists(DataFolder() / "stats.dat"));
  Ticks(1, 0);
  // The write runs beside the ticks.
  EXPECT_TRUE(WaitUntil([&] { return Log() == "2024-03-05 0 1000\r\r\n"; })) << Log();
  EXPECT_EQ(frontEnd.redraws, 10);
  EXPECT_TRUE(frontEnd.boxes.empty());
}

TEST_F(MeterSessionTest, ASetupFailureIsOneBoxFromTheUserInterfaceThreadAndTheToolTipSaysWhy) {
  openError = EPERM;
  StartSession();
  EXPECT_TRUE(WaitUntil([&] { return frontEnd.RunPosted(); }));
  EXPECT_EQ(frontEnd.boxes, (std::vector<Box>{{kCaptureSetupFailureText, "Error [1]"}}));
  Ticks(1, 0);
  const std::string& tip = frontEnd.toolTips.back();
  EXPECT_EQ(tip.substr(0, tip.find("\nDownload")),
            "Flowtally\nNot counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the "
            "kernel's counter)");
}

TEST_F(MeterSessionTest, OptionsRestartTheWorkerOnlyForANewAddressOrIpv6AndAlwaysSave) {
  StartSession();
  ASSERT_TRUE(WaitUntil([&] { return sourcesMade == 1; }));
  const int redraws = frontEnd.redraws;
  session->ApplyOptions({Ipv4(kWatched), 1, {}});
  EXPECT_EQ(session->Meter().m_transparentText, 1);
  EXPECT_EQ(frontEnd.redraws, redraws + 1);
  EXPECT_EQ(ReadSettingsFile(DataFolder() / kSettingsFileName).address, Ipv4(kWatched));

  session->ApplyOptions({Ipv4(kOther), 1, {}});
  EXPECT_TRUE(WaitUntil([&] { return sourcesMade == 2; }));
  EXPECT_EQ(session->Meter().m_localAddress, Ipv4(kOther));
  EXPECT_EQ(ReadSettingsFile(DataFolder() / kSettingsFileName).address, Ipv4(kOther));

  session->ApplyOptions({Ipv4(kOther), 1, {20, 0, 90, true, {}}});
  EXPECT_TRUE(WaitUntil([&] { return sourcesMade == 3; }));
  EXPECT_TRUE(lastCountIpv6);
  EXPECT_EQ(ReadUserSettings(DataFolder() / kUserSettingsFileName), (UserSettings{20, 0, 90, true, {}}));
  EXPECT_TRUE(frontEnd.boxes.empty());
}

TEST_F(MeterSessionTest, OptionsThatCannotBeSavedShowOneBoxAndStillApply) {
  StartSession();
  fs::create_directory(DataFolder() / kSettingsFileName);
  fs::create_directory(DataFolder() / kUserSettingsFileName);
  session->ApplyOptions({Ipv4(kWatched), 1, {3, 0, 90, false, {}}});
  EXPECT_EQ(frontEnd.boxes, (std::vector<Box>{{kSaveFailureText, kSaveFailureCaption}}));
  EXPECT_EQ(session->Meter().m_transparentText, 1);
  EXPECT_EQ(session->Settings().monthStartDay, 3);
}

TEST_F(MeterSessionTest, ExitSavesTheTicksAndWhatIsPendingThenEndsTheProgram) {
  StartSession();
  Ticks(3, 1000);
  CountUpload(500);  // counted, not yet taken by a tick
  session->OnMenuExit();
  EXPECT_EQ(Log(), "2024-03-05 0 3500\r\r\n");
  EXPECT_EQ(frontEnd.ends, std::vector<int>{0});
  EXPECT_FALSE(session->Meter().m_captureRunning);
  // Finished: a late tick and a second end change nothing.
  session->OnTimer();
  session->FinishCounting();
  EXPECT_EQ(session->Meter().m_uploadHistory.back(), 1000.0f);
  EXPECT_EQ(frontEnd.redraws, 3);
}

TEST_F(MeterSessionTest, AnEndWhoseSaveFailsSaysSoOnStandardErrorAndInTheStatusNeverInABox) {
  StartSession();
  Ticks(2, 1000);
  fs::create_directory(DataFolder() / "stats.dat");
  testing::internal::CaptureStderr();
  session->OnMenuExit();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(frontEnd.ends, std::vector<int>{kSaveFailedStatus});
  EXPECT_EQ(session->ExitStatus(), kSaveFailedStatus);
  EXPECT_TRUE(frontEnd.boxes.empty());
  EXPECT_NE(said.find("flowtally: Can't save " + (DataFolder() / "stats.dat").string() + ": Is a directory\n"),
            std::string::npos)
      << said;
}

TEST_F(MeterSessionTest, AFailedFoldShowsTheBoxAndTheNextFoldWritesEverything) {
  StartSession();
  fs::create_directory(DataFolder() / "stats.dat");
  Ticks(10, 1000);
  EXPECT_TRUE(WaitUntil([&] {
    session->OnTimer();
    return !frontEnd.boxes.empty();
  }));
  EXPECT_EQ(frontEnd.boxes, (std::vector<Box>{{kSaveFailureText, kSaveFailureCaption}}));
  fs::remove(DataFolder() / "stats.dat");
  EXPECT_TRUE(WaitUntil([&] {
    session->OnTimer();
    return Log() == "2024-03-05 0 10000\r\r\n";
  })) << Log();
}

TEST_F(MeterSessionTest, TheSessionsSaveLeavesThePendingBytesToTheNextSample) {
  StartSession();
  Ticks(2, 1000);
  CountUpload(500);
  session->SaveCountedTraffic();
  EXPECT_TRUE(WaitUntil([&] { return Log() == "2024-03-05 0 2000\r\r\n"; })) << Log();
  session->OnTimer();
  EXPECT_EQ(session->Meter().m_uploadHistory.back(), 500.0f);
}

TEST_F(MeterSessionTest, TheLimitsShareAndTheLimitAreEachNotifiedOnce) {
  CreateDataFolder(DataFolder());
  ASSERT_FALSE(WriteUserSettings(DataFolder() / kUserSettingsFileName, {1, 10000, 50, false, {}}));
  StartSession();
  Ticks(4, 1000);
  EXPECT_TRUE(frontEnd.notifications.empty());
  Ticks(1, 1000);
  ASSERT_EQ(frontEnd.notifications.size(), 1u);
  Ticks(4, 1000);
  EXPECT_EQ(frontEnd.notifications.size(), 1u);
  Ticks(1, 1000);
  EXPECT_EQ(frontEnd.notifications.size(), 2u);
  EXPECT_NE(frontEnd.notifications[0], frontEnd.notifications[1]);
}

TEST_F(MeterSessionTest, ANewSizeRecomputesTheGeometryAndRedraws) {
  StartSession();
  Ticks(1, 1000);
  session->OnSize(1000, 40);
  EXPECT_EQ(session->Meter().m_halfHeight, 20);
  EXPECT_EQ(session->Meter().m_visibleSamples, 998);
  EXPECT_EQ(session->Meter().m_uploadScale, 1000.0f) << "rescanned over the newest v - 1 samples";
  EXPECT_EQ(frontEnd.redraws, 2);
}

}  // namespace
