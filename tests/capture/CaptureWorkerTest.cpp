#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

#include "capture/rules/ForwardingSource.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/CaptureSetupFailure.h"
#include "meter/Sampling.h"
#include "support/ChildProcess.h"
#include "support/CraftedDatagram.h"
#include "support/FakeDatagramSource.h"
#include "support/TimeBounds.h"
#include "support/WaitUntil.h"

using namespace flowtally::meter;
using namespace flowtally::capture;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* const kLocal = "192.0.2.10";
const char* const kOther = "192.0.2.20";

Clock::duration TimeToStop(CaptureWorker& worker) {
  const auto start = Clock::now();
  worker.Stop();
  return Clock::now() - start;
}

void ExpectPromptStop(CaptureWorker& worker) {
  const Clock::duration taken = TimeToStop(worker);
  if (kTimeBoundsHold) {
    EXPECT_LT(taken, kPromptStop);
  }
}

std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct CaptureWorkerTest : ::testing::Test {
  MeterState state;
  DatagramFeed feed;
  std::atomic<int> openError{0};
  std::atomic<int> failures{0};
  std::atomic<int> failureError{0};
  std::atomic<bool> failureOnWorkerThread{false};
  const std::thread::id testThread = std::this_thread::get_id();
  CaptureWorker worker{state, state.m_captureRunning,
                       [this] { return std::make_unique<FakeDatagramSource>(feed, openError); },
                       [this](int error) {
                         failureError = error;
                         failureOnWorkerThread = std::this_thread::get_id() != testThread;
                         ++failures;
                       }};

  void SetUp() override { state.m_localAddress = Ipv4(kLocal); }
  uint64_t Upload() const { return state.m_pendingUpload.load(); }
  uint64_t Download() const { return state.m_pendingDownload.load(); }
};

// A start that cannot make its stop descriptor (no descriptor left) throws
// nothing: the set-up failure handler hears the errno, and nothing counts.
TEST_F(CaptureWorkerTest, AStartWithoutDescriptorsLeftReportsTheErrno) {
  const int status = RunInChild([&] {
    const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(lowestFree);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    worker.Start(state.m_localAddress);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failureError, EMFILE);
    EXPECT_FALSE(state.m_captureRunning);
    worker.Stop();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the child's failures are printed above (255: Start threw)";
}

TEST_F(CaptureWorkerTest, CountsTheWatchedAddressUntilStopped) {
  worker.Start(state.m_localAddress);
  EXPECT_TRUE(state.m_captureRunning);
  // The uncounted ones go first: once the last is counted, they were seen.
  feed.Push(Ipv4Header(kOther, "255.255.255.255", 328));
  feed.Push(Ipv4Header(kOther, "192.0.2.30", 1500));
  feed.Push(Ipv4Header(kLocal, kOther, 100));
  feed.Push(Ipv4Header(kOther, kLocal, 200));
  feed.Push(Ipv4Header(kOther, "239.255.255.250", 300));
  ASSERT_TRUE(WaitUntil([&] { return Download() == 214 + 314; }));
  worker.Stop();
  EXPECT_FALSE(state.m_captureRunning);
  EXPECT_EQ(Upload(), 114u);
  EXPECT_EQ(Download(), 528u);

  feed.Push(Ipv4Header(kOther, kLocal, 1000));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(Download(), 528u) << "counted after Stop";
}

TEST_F(CaptureWorkerTest, StopIsPromptWhileNothingArrives) {
  worker.Start(state.m_localAddress);
  std::this_thread::sleep_for(50ms);  // the worker is waiting in poll by now
  ExpectPromptStop(worker);
}

TEST_F(CaptureWorkerTest, NothingIsAddedAfterStopReturnsUnderAFlood) {
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding) feed.Push(Ipv4Header(kOther, kLocal, 1000));
  });
  worker.Start(state.m_localAddress);
  ASSERT_TRUE(WaitUntil([&] { return Download() > 0; }));
  ExpectPromptStop(worker);
  const uint64_t atStop = Download();
  std::this_thread::sleep_for(50ms);
  flooding = false;
  flood.join();
  EXPECT_EQ(Download(), atStop);
  EXPECT_EQ(atStop % 1014, 0u) << "only whole datagrams are counted";
}

TEST_F(CaptureWorkerTest, RestartOnAnotherAddressCountsOnlyThatAddress) {
  worker.Start(state.m_localAddress);
  feed.Push(Ipv4Header(kOther, kLocal, 100));
  ASSERT_TRUE(WaitUntil([&] { return Download() == 114; }));

  // As the Options dialog does: new address, then Start (which stops the old worker).
  const char* const newLocal = "198.51.100.7";
  state.m_localAddress = Ipv4(newLocal);
  worker.Start(state.m_localAddress);
  feed.Push(Ipv4Header(kOther, kLocal, 1000));
  feed.Push(Ipv4Header(newLocal, kOther, 400));
  feed.Push(Ipv4Header(kOther, newLocal, 200));
  ASSERT_TRUE(WaitUntil([&] { return Download() == 114 + 214; }));
  worker.Stop();
  EXPECT_EQ(Download(), 114u + 214u);
  EXPECT_EQ(Upload(), 414u);
}

TEST_F(CaptureWorkerTest, DroppedAddsUpTheSourcesDropsOverReadsQuietSecondsAndRestarts) {
  worker.Start(state.m_localAddress);
  EXPECT_EQ(worker.Dropped(), 0u);
  feed.drops = 3;
  feed.Push(Ipv4Header(kOther, kLocal, 100));
  ASSERT_TRUE(WaitUntil([&] { return worker.Dropped() == 3; }));
  // Nothing arrives: the drops are still asked for within a second.
  feed.drops = 4;
  ASSERT_TRUE(WaitUntil([&] { return worker.Dropped() == 7; }));
  worker.Start(state.m_localAddress);
  feed.drops = 5;
  feed.Push(Ipv4Header(kOther, kLocal, 100));
  ASSERT_TRUE(WaitUntil([&] { return worker.Dropped() == 12; }));
  worker.Stop();
  EXPECT_EQ(Download(), 228u);
}

// A source that says which backend it is.
class BackendSource final : public ForwardingSource {
 public:
  BackendSource(std::unique_ptr<DatagramSource> real, CaptureBackend backend)
      : ForwardingSource(std::move(real)), m_backend(backend) {}
  std::optional<CaptureBackend> Backend() const override { return m_backend; }

 private:
  const CaptureBackend m_backend;
};

// The tooltip's drops line reads Dropped(): where the kernel counts, nothing
// can be dropped, and what the ring dropped before is no longer shown.
TEST(CaptureWorkerBackend, IsSaidWhileItCountsAndTheKernelsCounterDropsNothing) {
  MeterState state;
  state.m_localAddress = Ipv4(kLocal);
  DatagramFeed feed;
  std::atomic<CaptureBackend> next{CaptureBackend::Ring};
  CaptureWorker worker(
      state, state.m_captureRunning, [&] { return std::make_unique<BackendSource>(std::make_unique<FakeDatagramSource>(feed, 0), next); },
      [](int) {});
  EXPECT_EQ(worker.Backend(), std::nullopt);
  worker.Start(state.m_localAddress);
  feed.drops = 3;
  feed.Push(Ipv4Header(kOther, kLocal, 100));
  ASSERT_TRUE(WaitUntil([&] { return worker.Dropped() == 3; }));
  EXPECT_EQ(worker.Backend(), CaptureBackend::Ring);
  next = CaptureBackend::Kernel;
  worker.Start(state.m_localAddress);
  ASSERT_TRUE(WaitUntil([&] { return worker.Backend() == CaptureBackend::Kernel; }));
  EXPECT_EQ(worker.Dropped(), 0u);
  worker.Stop();
  EXPECT_EQ(worker.Backend(), std::nullopt) << "nothing counts after the stop";
}

TEST_F(CaptureWorkerTest, SetupFailureIsReportedOnceAndTheWorkerTriesAgainEachSecondUntilOneOpens) {
  openError = EPERM;
  worker.Start(state.m_localAddress);
  ASSERT_TRUE(WaitUntil([&] { return failures > 0; }));
  EXPECT_EQ(failureError, EPERM);
  EXPECT_TRUE(failureOnWorkerThread);
  EXPECT_EQ(CaptureSetupFailureCaption(failureError), "Error [1]");
  EXPECT_EQ(worker.SetupError(), EPERM);

  const auto cpuBefore = ProcessCpuTime();
  std::this_thread::sleep_for(200ms);
  if (kTimeBoundsHold) {
    EXPECT_LT(ProcessCpuTime() - cpuBefore, 50ms) << "the failed worker polls busily";
  }
  // The reason changes (the helper is gone now): the tooltip follows, the
  // box is not shown again.
  openError = ENOENT;
  ASSERT_TRUE(WaitUntil([&] { return worker.SetupError() == ENOENT; }));
  EXPECT_EQ(failures, 1);

  openError = 0;
  ASSERT_TRUE(WaitUntil([&] { return worker.SetupError() == 0; })) << "never opened again";
  feed.Push(Ipv4Header(kLocal, kOther, 100));
  EXPECT_TRUE(WaitUntil([&] { return Upload() == 114u; }));
  ExpectPromptStop(worker);
  EXPECT_EQ(failures, 1);
}

TEST_F(CaptureWorkerTest, AFailedSetUpStopsPromptlyBetweenTries) {
  openError = EPERM;
  worker.Start(state.m_localAddress);
  ASSERT_TRUE(WaitUntil([&] { return failures > 0; }));
  ExpectPromptStop(worker);
  EXPECT_EQ(failures, 1);
}

TEST_F(CaptureWorkerTest, NoByteIsLostWhileTheTickTakes) {
  std::atomic<bool> ticking{true};
  std::atomic<uint64_t> taken{0};
  std::thread ticker([&] {
    while (ticking) {
      TakeSample(state);
      taken = static_cast<uint64_t>(state.m_unsavedUpload + state.m_unsavedDownload);
    }
  });
  worker.Start(state.m_localAddress);
  uint64_t expected = 0;
  for (uint16_t i = 0; i < 20000; ++i) {
    const uint16_t totalLength = static_cast<uint16_t>(20 + i % 1481);
    feed.Push(i % 2 ? Ipv4Header(kLocal, kOther, totalLength)
                    : Ipv4Header(kOther, kLocal, totalLength));
    expected += totalLength + 14u;
  }
  EXPECT_TRUE(WaitUntil([&] { return taken + Upload() + Download() == expected; }));
  ticking = false;
  ticker.join();
  worker.Stop();
  const double leftPending = static_cast<double>(Upload() + Download());
  EXPECT_EQ(state.m_unsavedUpload + state.m_unsavedDownload + leftPending,
            static_cast<double>(expected));
}

// A source whose descriptor is hung up for good: it polls ready at once,
// every time, and never yields a datagram.
class HungUpSource final : public DatagramSource {
 public:
  explicit HungUpSource(std::atomic<int>& reads) : m_reads(reads) {}
  int Open(uint32_t) override {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return errno;
    m_readEnd = UniqueFd(ends[0]);
    close(ends[1]);
    return 0;
  }
  int Descriptor() const override { return m_readEnd.Get(); }
  void ReadAvailable(DatagramSink&) override { ++m_reads; }

 private:
  std::atomic<int>& m_reads;
  UniqueFd m_readEnd;
};

TEST(CaptureWorkerBrokenSource, IsNotReadInABusyLoop) {
  MeterState state;
  std::atomic<int> reads{0};
  CaptureWorker worker(
      state, state.m_captureRunning, [&] { return std::make_unique<HungUpSource>(reads); },
      [](int error) { ADD_FAILURE() << "unexpected set-up failure " << error; });
  worker.Start(state.m_localAddress);
  std::this_thread::sleep_for(300ms);
  ExpectPromptStop(worker);
  EXPECT_GE(reads, 1);
  EXPECT_LE(reads, 10) << "a broken source was read " << reads << " times in 300 ms";
}

}  // namespace
