#include <net/ethernet.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <QLoggingCategory>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "MeterFixture.h"
#include "app/MeterApp.h"
#include "capture/linux/KernelCounters.h"
#include "capture/linux/WatchedCounterLoader.h"
#include "capture/rules/ForwardingSource.h"
#include "platform/Logging.h"
#include "util/Diagnostic.h"
#include "platform/ProcessSignals.h"
#include "res/resource.h"
#include "support/CounterTestRun.h"
#include "support/ProcessEventsUntil.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;
using namespace flowtally::util;

namespace {

// The meter watches 127.0.0.1 (no host name, no interfaces); each tick the
// worker counts one upload datagram of `bytes` (total length + 14); the test
// gives the ticks.
class MeterLogging : public MeterFixture {
 protected:
  void SetUp() override { StartMeterWithoutItsTimer(); }
  void StartMeterWithoutItsTimer() {
    StartMeter();
    StopTheMetersTimer();
  }

  void CountUpload(uint16_t bytes) {
    const uint64_t before = meter->Meter().m_pendingUpload.load();
    feed.Push(Ipv4Header("127.0.0.1", "10.9.9.9", static_cast<uint16_t>(bytes - 14)));
    EXPECT_TRUE(ProcessEventsUntil([&] { return meter->Meter().m_pendingUpload.load() == before + bytes; }));
  }
  void Ticks(int count, uint16_t bytesEach) {
    for (int i = 0; i < count; ++i) {
      if (bytesEach) CountUpload(bytesEach);
      meter->OnTimer(METER_TIMER_ID);
    }
  }
  std::string Log() const { return ReadWholeFile(DataFolder() / "stats.dat"); }
};

TEST_F(MeterLogging, TenthTickWritesTodaysLineEvenWithoutTraffic) {
  Ticks(9, 0);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "stats.dat"));
  Ticks(1, 0);
  // The write runs beside the user-interface thread.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Log() == std::string("2024-03-05 0 0\r\r\n"); })) << Log();
}

TEST_F(MeterLogging, ExitNineTicksAfterAFoldSavesThoseTicksAndWhatIsPending) {
  Ticks(10, 1000);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Log() == std::string("2024-03-05 0 10000\r\r\n"); })) << Log();
  Ticks(9, 2000);
  CountUpload(500);  // counted, not yet taken by a tick
  meter->OnMenuExit();
  EXPECT_EQ(Log(), "2024-03-05 0 28500\r\r\n");
}

TEST_F(MeterLogging, SigtermSavesLikeExit) {
  ProcessSignals processSignals;
  ConnectProcessSignals(processSignals, *meter);
  Ticks(10, 1000);
  Ticks(9, 2000);
  raise(SIGTERM);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Log() == std::string("2024-03-05 0 28000\r\r\n"); }));
}

// Every orderly end saves without asking anyone: a failed save is said on
// standard error and in the exit status, never in a box.
TEST_F(MeterLogging, AnEndWhoseSaveFailsShowsNothingAndEndsWithAFailure) {
  ProcessSignals processSignals;
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"Exit", [&] { meter->OnMenuExit(); }},
      {"SIGTERM", [] { raise(SIGTERM); }},
      {"SIGINT", [] { raise(SIGINT); }},
      {"SIGHUP", [] { raise(SIGHUP); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    StartMeterWithoutItsTimer();
    ConnectProcessSignals(processSignals, *meter);
    Ticks(3, 1000);
    std::filesystem::create_directory(DataFolder() / "stats.dat");
    testing::internal::CaptureStderr();
    QTimer::singleShot(0, end);
    const int status = QApplication::exec();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kSaveFailedStatus);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.size() << " boxes, the first: " << boxes.boxes[0].text;
    EXPECT_NE(said.find((DataFolder() / "stats.dat").string() + ": Is a directory"), std::string::npos)
        << said;
    std::filesystem::remove(DataFolder() / "stats.dat");
  }
}

// The session asks the program to save while it runs on: the ticks' totals
// are saved, and what the worker counted since the last tick still becomes
// the next sample.
TEST_F(MeterLogging, TheSessionsSaveRequestLeavesThePendingBytesToTheNextSample) {
  Ticks(2, 1000);
  CountUpload(500);
  meter->SaveCountedTraffic();
  EXPECT_TRUE(ProcessEventsUntil([&] { return Log() == std::string("2024-03-05 0 2000\r\r\n"); })) << Log();
  meter->OnTimer(METER_TIMER_ID);
  EXPECT_EQ(meter->Meter().m_uploadHistory.back(), 500.0f);
  Ticks(7, 0);
  // The tenth tick's fold may find the session's write still syncing: the
  // ticks after it write the fold once that write has ended.
  EXPECT_TRUE(ProcessEventsUntil([&] {
    meter->OnTimer(METER_TIMER_ID);
    return Log() == std::string("2024-03-05 0 2500\r\r\n");
  })) << "the tenth tick saves them once: " << Log();
}

TEST_F(MeterLogging, TrayToolTipShowsTheDroppedDatagramsOnALineOfTheirOwn) {
  Ticks(1, 1000);
  EXPECT_EQ(meter->TrayIcon().toolTip(),
            "Flowtally\nDownload: 0 b/s\nUpload: 7.81 Kb/s\nToday: 0 bytes down, 1000 bytes up");
  // The drops line comes last: no data limit is set.
  const auto lastLineAfterTick = [&] {
    meter->OnTimer(METER_TIMER_ID);
    return meter->TrayIcon().toolTip().split('\n').last();
  };
  // The worker asks for drops after each read, so a datagram brings them in.
  feed.drops = 12;
  CountUpload(1000);
  QTRY_COMPARE(lastLineAfterTick(), QString("12 datagrams dropped"));
  feed.drops = 5;
  CountUpload(1000);
  QTRY_COMPARE(lastLineAfterTick(), QString("17 datagrams dropped"));
}


// What the tick says in flowtally.capture: nothing by default, one line a
// tick once --verbose turned it on.
QStringList g_captureLines;
void RecordCaptureLine(QtMsgType, const QMessageLogContext& context, const QString& text) {
  if (QString::fromLatin1(context.category) == QStringLiteral("flowtally.capture")) g_captureLines << text;
}

TEST_F(MeterLogging, VerboseSaysTheCaptureStateEachTick) {
  g_captureLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(RecordCaptureLine);
  Ticks(1, 1000);
  EXPECT_TRUE(g_captureLines.isEmpty()) << g_captureLines.join('\n').toStdString();
  SayCaptureState();
  Ticks(2, 1000);
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_captureLines, QStringList(2, "watching 127.0.0.1: 0 bytes down, 1000 up, 0 datagrams dropped"));
}

// A source the kernel counts for, as the kernel's counter is: the fake feed
// wakes its worker, the counts come from the kernel's counter loaded here.
class CountedInKernelSource final : public ForwardingSource {
 public:
  CountedInKernelSource(std::unique_ptr<DatagramSource> real, std::shared_ptr<KernelCounters> counters)
      : ForwardingSource(std::move(real)), m_counters(std::move(counters)) {}
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::Kernel; }
  std::shared_ptr<SharedCounts> Counters() const override { return m_counters; }

 private:
  const std::shared_ptr<KernelCounters> m_counters;
};

class MeterCountingInKernel : public MeterLogging {
 protected:
  void SetUp() override {
    loaded = LoadWatchedCounter();
    if (loaded.error == EPERM) GTEST_SKIP() << "loading eBPF needs CAP_BPF (run as root)";
    ASSERT_EQ(loaded.error, 0) << std::strerror(loaded.error);
    ASSERT_EQ(counters->Map(loaded.counters.Get(), loaded.watched.Get()), 0);
    counters->Watch(Ipv4("127.0.0.1"), nullptr);
    makeSource = [this] { return std::make_unique<CountedInKernelSource>(std::make_unique<FakeDatagramSource>(feed), counters); };
    StartMeterWithoutItsTimer();
  }
  LoadedCounter loaded;
  std::shared_ptr<KernelCounters> counters = std::make_shared<KernelCounters>();
};

// What the kernel counted joins the sample of the tick that follows, once;
// the tooltip never shows drops and --verbose names the kernel.
TEST_F(MeterCountingInKernel, EachTickTakesWhatTheKernelCountedIntoItsSample) {
  g_captureLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(RecordCaptureLine);
  SayCaptureState();
  ASSERT_EQ(RunCounterOn(loaded.program.Get(), Ipv4Header("10.9.9.9", "127.0.0.1", 986), ETH_P_IP), 0);
  // The worker follows its source once it opened: until then a tick takes nothing.
  EXPECT_TRUE(ProcessEventsUntil([&] {
    meter->OnTimer(METER_TIMER_ID);
    return meter->Meter().m_downloadHistory.back() != 0.0f;
  }));
  EXPECT_EQ(meter->Meter().m_downloadHistory.back(), 1000.0f);
  feed.drops = 5;  // what a ring would say: never shown for the kernel
  ASSERT_EQ(RunCounterOn(loaded.program.Get(), Ipv4Header("127.0.0.1", "10.9.9.9", 486), ETH_P_IP), 0);
  meter->OnTimer(METER_TIMER_ID);
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);
  EXPECT_EQ(meter->Meter().m_downloadHistory.back(), 0.0f);
  EXPECT_EQ(meter->Meter().m_uploadHistory.back(), 500.0f);
  EXPECT_EQ(meter->TrayIcon().toolTip(),
            "Flowtally\nDownload: 0 b/s\nUpload: 3.91 Kb/s\nToday: 1000 bytes down, 500 bytes up");
  ASSERT_FALSE(g_captureLines.isEmpty());
  EXPECT_EQ(g_captureLines.last(), "watching 127.0.0.1 (kernel): 0 bytes down, 500 up, 0 datagrams dropped");
}

// Qt's warnings reach the kept diagnostics as standard error shows them;
// the capture's state each second does not.
TEST(KeptDiagnostics, QtWarningsAreCopiedAndInformationIsNot) {
  std::vector<std::string> copied;
  CopyDiagnosticsTo([&](std::string_view line) { copied.emplace_back(line); });
  CopyQtWarningsToDiagnostics();
  QLoggingCategory::setFilterRules(QStringLiteral("flowtally.capture.info=true"));
  qCWarning(lcPlatform) << "cannot open the thing";
  qCInfo(lcCapture) << "watching";
  qInstallMessageHandler(nullptr);
  QLoggingCategory::setFilterRules(QString());
  CopyDiagnosticsTo(nullptr);
  EXPECT_EQ(copied, std::vector<std::string>{"flowtally.platform: cannot open the thing"});
}

// No descriptor left for the signals' pipe: the start-up says so in one line
// and the meter does not start, rather than ending on an exception.
TEST(AnswerProcessSignals, WithoutADescriptorLeftTheStartUpSaysWhyAndStops) {
  // The sanitizers' first check of an object's type needs a pipe of its own.
  AnswerProcessSignals().reset();
  const std::system_error typeSeen(EMFILE, std::generic_category(), "signal pipe");
  EXPECT_NE(static_cast<const std::runtime_error&>(typeSeen).what(), nullptr);
  std::vector<std::string> said;
  CopyDiagnosticsTo([&](std::string_view line) { said.emplace_back(line); });
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  rlimit full = limit;
  full.rlim_cur = static_cast<rlim_t>(highest) + 1;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &full), 0);
  std::vector<int> filling;  // the gaps below the limit
  for (int fd; (fd = dup(STDIN_FILENO)) >= 0;) filling.push_back(fd);
  const std::unique_ptr<ProcessSignals> answered = AnswerProcessSignals();
  for (const int fd : filling) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
  CopyDiagnosticsTo(nullptr);
  EXPECT_EQ(answered, nullptr);
  EXPECT_EQ(said, std::vector<std::string>{"flowtally: cannot answer SIGTERM, SIGINT, SIGHUP and SIGUSR1 (signal "
                                           "pipe: Too many open files), so the meter does not start"});
}

}  // namespace
