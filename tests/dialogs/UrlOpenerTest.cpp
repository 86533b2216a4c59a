#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/UrlOpener.h"
#include "support/TempDir.h"

namespace {

// A PATH holding only an xdg-open of the test's own, which notes its
// arguments and then runs `behaviour`.
struct UrlOpenerTest : ::testing::Test {
  TempDir bin;
  ScopedEnv path{"PATH", bin.path().c_str()};
  std::unique_ptr<UrlOpener> opener = MakeDesktopUrlOpener();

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
};

TEST_F(UrlOpenerTest, ExitCodesMapToTheOpenErrorTable) {
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 31}, {4, 31}, {1, 1}, {7, 1}};
  for (const auto& [exitCode, openError] : cases) {
    FakeXdgOpen("exit " + std::to_string(exitCode));
    EXPECT_EQ(opener->Open("https://example.org/"), openError) << "exit " << exitCode;
  }
  FakeXdgOpen("kill -KILL $$");
  EXPECT_EQ(opener->Open("https://example.org/"), 1);
}

TEST_F(UrlOpenerTest, TheAddressIsOneArgumentUntouched) {
  FakeXdgOpen("exit 0");
  const std::string url = "https://example.org/a b'c\"d;$(id)";
  ASSERT_EQ(opener->Open(url), 0);
  EXPECT_EQ(ReadWholeFile(Noted()), url + "|");
}

TEST_F(UrlOpenerTest, MissingLocalFileIsNotFoundWithoutRunningAnything) {
  FakeXdgOpen("exit 0");
  EXPECT_EQ(opener->Open("file://" + (bin.path() / "no-such-page.html").string()), 2);
  EXPECT_FALSE(std::filesystem::exists(Noted()));
}

TEST_F(UrlOpenerTest, NoOpenerAtAllIsNoProgram) {
  EXPECT_EQ(opener->Open("https://example.org/"), 31);
}

TEST_F(UrlOpenerTest, AnOpenerThatStaysIsLeftRunning) {
  const std::filesystem::path finished = bin.path() / "finished";
  FakeXdgOpen("/bin/sleep 4; : > '" + finished.string() + "'");
  EXPECT_EQ(opener->Open("https://example.org/"), 0);
  EXPECT_TRUE(std::filesystem::exists(Noted()));
  // Still running: wait for it to end, and let the event loop see it go.
  for (int i = 0; i < 500 && !std::filesystem::exists(finished); ++i) Pump();
  EXPECT_TRUE(std::filesystem::exists(finished));
  for (int i = 0; i < 50; ++i) Pump();
}

}  // namespace
