#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "platform/UrlOpener.h"
#include "support/ProcessEventsUntil.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

namespace {

// A PATH holding only an xdg-open of the test's own, which notes its
// arguments and then runs `behaviour`.
struct UrlOpenerTest : ::testing::Test {
  TempDir bin;
  ScopedEnv path{"PATH", bin.path().c_str()};
  std::unique_ptr<UrlOpener> opener = MakeDesktopUrlOpener();

  // A run goes once its process has ended; let it go before the next test.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static void Pump() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    usleep(10'000);
  }
  std::filesystem::path Noted() const { return bin.path() / "arguments"; }
  void FakeXdgOpen(const std::string& behaviour) {
    const std::filesystem::path script = bin.path() / "xdg-open";
    WriteWholeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + Noted().string() + "'\n" +
                               behaviour + "\n");
    chmod(script.c_str(), 0755);
  }
  // Opens `url` and runs the event loop until the opener reports.
  std::optional<int> OpenAndWait(const std::string& url) {
    std::optional<int> reported;
    opener->Open(url, [&](int result) { reported = result; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return reported.has_value(); })) << "no result for " << url;
    return reported;
  }
};

TEST_F(UrlOpenerTest, ExitCodesMapToTheOpenErrorTable) {
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 31}, {4, 31}, {1, 1}, {7, 1}};
  for (const auto& [exitCode, openError] : cases) {
    FakeXdgOpen("exit " + std::to_string(exitCode));
    EXPECT_EQ(OpenAndWait("https://example.org/"), openError) << "exit " << exitCode;
  }
  FakeXdgOpen("kill -KILL $$");
  EXPECT_EQ(OpenAndWait("https://example.org/"), 1);
}

TEST_F(UrlOpenerTest, TheAddressIsOneArgumentUntouched) {
  FakeXdgOpen("exit 0");
  const std::string url = "https://example.org/a b'c\"d;$(id)";
  ASSERT_EQ(OpenAndWait(url), 0);
  EXPECT_EQ(ReadWholeFile(Noted()), url + "|");
}

TEST_F(UrlOpenerTest, MissingLocalFileIsNotFoundWithoutRunningAnything) {
  FakeXdgOpen("exit 0");
  EXPECT_EQ(OpenAndWait("file://" + (bin.path() / "no-such-page.html").string()), 2);
  EXPECT_FALSE(std::filesystem::exists(Noted()));
}

TEST_F(UrlOpenerTest, NoOpenerAtAllIsNoProgram) {
  EXPECT_EQ(OpenAndWait("https://example.org/"), 31);
}

// The opening runs beside the event loop: timers keep firing while xdg-open
// works, and its failure is reported once it has ended.
TEST_F(UrlOpenerTest, TheEventLoopRunsOnWhileTheOpenerWorks) {
  FakeXdgOpen("/bin/sleep 1; exit 4");
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
  ticking.start(20);
  std::optional<int> reported;
  int ticksAtReport = -1;
  opener->Open("https://example.org/", [&](int result) {
    reported = result;
    ticksAtReport = ticks;
  });
  EXPECT_FALSE(reported.has_value()) << "reported before xdg-open ended";
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return reported.has_value(); }));
  EXPECT_EQ(reported, 31);
  EXPECT_GE(ticksAtReport, 10) << "the timer stood still while xdg-open ran";
}

TEST_F(UrlOpenerTest, AnOpenerThatStaysIsLeftRunningAndCountsAsOpened) {
  const std::filesystem::path finished = bin.path() / "finished";
  FakeXdgOpen("/bin/sleep 4; : > '" + finished.string() + "'");
  EXPECT_EQ(OpenAndWait("https://example.org/"), 0);
  EXPECT_TRUE(std::filesystem::exists(Noted()));
  EXPECT_FALSE(std::filesystem::exists(finished));
  // Still running: wait for it to end, and let the event loop see it go.
  for (int i = 0; i < 500 && !std::filesystem::exists(finished); ++i) Pump();
  EXPECT_TRUE(std::filesystem::exists(finished));
  for (int i = 0; i < 50; ++i) Pump();
}

}  // namespace
