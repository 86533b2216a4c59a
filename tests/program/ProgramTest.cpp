#include <poll.h>
#include <unistd.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DisplayProxy.h"
#include "SpawnedProcess.h"
#include "support/TempDir.h"
#include "support/TestNetns.h"

// The built program as a user starts it, each copy on a data folder of the
// test's own and Qt's offscreen platform unless a test brings a display.

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Far longer than any of these ends takes; a copy still there has hung.
constexpr auto kLongAfter = 10s;

class ProgramTest : public ::testing::Test {
 protected:
  TempDir dir;

  fs::path DataFolder(const std::string& appData) const { return dir.path() / appData / "Flowtally"; }
  fs::path ErrorFile(const std::string& name) const { return dir.path() / (name + ".stderr"); }

  // A copy of the meter on $APPDATA = <test folder>/<appData>.
  std::unique_ptr<SpawnedProcess> Start(const std::string& appData, const std::string& name,
                                        std::map<std::string, std::string> env = {},
                                        const std::vector<std::string>& options = {}) {
    env.emplace("APPDATA", (dir.path() / appData).string());
    env.emplace("HOME", dir.path().string());
    env.emplace("XDG_CONFIG_HOME", (dir.path() / "config").string());
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> argv{FLOWTALLY_PROGRAM};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<SpawnedProcess>(argv, env, ErrorFile(name));
  }
  // The copy has started up: its meter runs and answers the end signals.
  static bool Up(SpawnedProcess& meter) {
    return WaitFor([&] { return meter.Catches(SIGTERM); }, kLongAfter);
  }
};

TEST_F(ProgramTest, ASecondStartOnTheSameDataFolderEndsAtOnceAndTheFirstRunsOn) {
  const auto first = Start("a", "first");
  ASSERT_TRUE(Up(*first));
  const auto second = Start("a", "second");
  EXPECT_EQ(second->WaitForExit(kLongAfter), 0) << "the second copy runs on beside the first";
  EXPECT_TRUE(first->Running());
  first->Signal(SIGTERM);
  EXPECT_EQ(first->WaitForExit(kLongAfter), 0);
  EXPECT_TRUE(fs::is_regular_file(DataFolder("a") / "stats.dat"));
}

// The folder's files and the folder itself are the user's to delete and
// make again: the one-meter guard does not live in them.
TEST_F(ProgramTest, ASecondStartEndsAtOnceAlsoAfterTheFolderWasRemovedAndMadeAgain) {
  const auto first = Start("a", "first");
  ASSERT_TRUE(Up(*first));
  fs::remove_all(DataFolder("a"));
  fs::create_directories(DataFolder("a"));
  const auto second = Start("a", "second");
  EXPECT_EQ(second->WaitForExit(kLongAfter), 0) << "the second copy runs on beside the first";
  EXPECT_TRUE(first->Running());
  first->Signal(SIGTERM);
  EXPECT_EQ(first->WaitForExit(kLongAfter), 0);
  EXPECT_TRUE(fs::is_regular_file(DataFolder("a") / "stats.dat")) << "the first copy saves into the new folder";
}

TEST_F(ProgramTest, CopiesOnDifferentDataFoldersRunSideBySide) {
  const auto first = Start("a", "first");
  ASSERT_TRUE(Up(*first));
  const auto second = Start("b", "second");
  EXPECT_TRUE(Up(*second));
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(second->Running());
}

// The session manager ends the program with SIGTERM; a save that fails then
// must not wait for anyone to read a box.
TEST_F(ProgramTest, AnEndWhoseSaveFailsEndsAtOnceAndSaysWhyOnStandardError) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const auto meter = Start("a", "meter");
    ASSERT_TRUE(Up(*meter));
    fs::remove(DataFolder("a") / "stats.dat");
    fs::create_directory(DataFolder("a") / "stats.dat");
    meter->Signal(signal);
    EXPECT_EQ(meter->WaitForExit(kLongAfter), 1) << "the copy waits for someone";
    const std::string said = ReadWholeFile(ErrorFile("meter"));
    EXPECT_NE(said.find((DataFolder("a") / "stats.dat").string() + ": Is a directory"), std::string::npos)
        << said;
    fs::remove(DataFolder("a") / "stats.dat");
  }
}

// A meter started from the menu has no terminal: what it says is kept in a
// log of its own as well ($XDG_STATE_HOME unset here: the default place).
TEST_F(ProgramTest, WhatTheMeterSaysIsKeptInItsDiagnosticsLog) {
  fs::create_directories(DataFolder("a") / "stats.dat");  // a daily log that cannot be read
  const auto meter = Start("a", "meter", {{"XDG_STATE_HOME", ""}});
  ASSERT_TRUE(Up(*meter));
  meter->Signal(SIGTERM);
  EXPECT_EQ(meter->WaitForExit(kLongAfter), 1);
  const std::string stats = (DataFolder("a") / "stats.dat").string();
  const std::string kept = ReadWholeFile(dir.path() / ".local/state/flowtally/flowtally.log");
  EXPECT_NE(kept.find(stats + " cannot be read (Is a directory)"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Can't save " + stats + ": Is a directory"), std::string::npos) << kept;
  EXPECT_NE(ReadWholeFile(ErrorFile("meter")).find("Can't save " + stats), std::string::npos)
      << "standard error says it all the same";
}

// An X server of its own (Xvfb): the display number it took, or nothing
// when there is no Xvfb here.
class OwnXServer {
 public:
  // `options`: Xvfb's own beside these.
  explicit OwnXServer(const std::vector<std::string>& options = {}) {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return;
    std::vector<std::string> argv{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"};
    argv.insert(argv.end(), options.begin(), options.end());
    m_server = std::make_unique<SpawnedProcess>(argv, std::map<std::string, std::string>{}, "/dev/null", numberPipe[1]);
    close(numberPipe[1]);
    m_numbers = numberPipe[0];
    // The number's line, however many writes it comes in.
    std::string said;
    pollfd ready{m_numbers, POLLIN, 0};
    char part[16];
    while (said.find('\n') == std::string::npos && poll(&ready, 1, 10000) == 1) {
      const ssize_t got = read(m_numbers, part, sizeof part);
      if (got <= 0) break;
      said.append(part, static_cast<size_t>(got));
    }
    if (said.find('\n') != std::string::npos) m_display = ":" + said.substr(0, said.find('\n'));
  }
  ~OwnXServer() { End(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  const std::string& Display() const { return m_display; }
  void End() {
    m_server.reset();
    if (m_numbers >= 0) close(m_numbers);
    m_numbers = -1;
  }

 private:
  std::unique_ptr<SpawnedProcess> m_server;
  // Open while the server runs: a server whose write of its number finds
  // the pipe closed ends there and then.
  int m_numbers = -1;
  std::string m_display;
};

// A server that ends as its last client goes (-terminate) takes the meter:
// the meter's look at the display before Qt's is no client that leaves first.
TEST_F(ProgramTest, AServerThatEndsWithItsLastClientTakesTheMeter) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here (scripts/install-deps installs it)";
  OwnXServer server({"-terminate"});
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const auto meter = Start("a", "meter", {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(Up(*meter)) << ReadWholeFile(ErrorFile("meter"));
  meter->Signal(SIGTERM);
  EXPECT_EQ(meter->WaitForExit(kLongAfter), 0) << ReadWholeFile(ErrorFile("meter"));
}

TEST_F(ProgramTest, TheDisplayGoingAwaySavesWhatWasCounted) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here (scripts/install-deps installs it)";
  OwnXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const auto meter = Start("a", "meter", {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(Up(*meter));
  // Long before the first periodic save, ten seconds after the start.
  ASSERT_FALSE(fs::exists(DataFolder("a") / "stats.dat"));
  server.End();
  EXPECT_EQ(meter->WaitForExit(kLongAfter), 3) << "the display's end has a status of its own";
  const std::string log = ReadWholeFile(DataFolder("a") / "stats.dat");
  EXPECT_TRUE(log.ends_with("\r\r\n")) << "today's line was not saved: '" << log << "'";
}

// What --verbose said the meter counted, summed over its lines, and how many lines.
struct SaidCounted {
  double bytes = 0;
  int ticks = 0;
};
SaidCounted ReadSaidCounted(const fs::path& errorFile) {
  SaidCounted said;
  std::istringstream text(ReadWholeFile(errorFile));
  for (std::string line; std::getline(text, line);) {
    // "watching 127.0.0.1 (kernel): 1028 bytes down, 1028 up, 0 datagrams dropped"
    const std::size_t figures = line.find("): ");
    if (line.find("watching 127.0.0.1") == std::string::npos || figures == std::string::npos) continue;
    std::istringstream counts(line.substr(figures + 3));
    double down = 0, up = 0;
    std::string bytesWord, downWord;
    if (!(counts >> down >> bytesWord >> downWord >> up)) continue;
    said.bytes += down + up;
    ++said.ticks;
  }
  return said;
}

// Both directions of every day in the log.
double LoggedBytes(const std::string& log) {
  std::istringstream lines(log);
  double bytes = 0;
  for (std::string date, down, up; lines >> date >> down >> up;) bytes += std::stod(down) + std::stod(up);
  return bytes;
}

void SendDatagramToLoopback() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in discard{};
  discard.sin_family = AF_INET;
  discard.sin_port = htons(9);
  discard.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const char payload[1000] = {};
  sendto(fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&discard), sizeof discard);
  close(fd);
}

// The worst order of the display's end: the meter's writes to the X server
// fail before its reads have seen the connection end. What it counted is
// saved all the same, and it ends with the status of a display gone.
TEST_F(ProgramTest, TheDisplayEndingWhileTheMeterWritesToItSavesWhatWasCounted) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb here (scripts/install-deps installs it)";
  if (geteuid() != 0) GTEST_SKIP() << "counting needs root here: the meter opens the packet socket itself";
  OwnXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  DisplayProxy proxy(server.Display());
  ASSERT_FALSE(proxy.Display().empty()) << "no display number free for the proxy";
  fs::create_directories(DataFolder("a"));
  WriteWholeFile(DataFolder("a") / "conf01.dat", "16777343 0");  // 127.0.0.1
  // Shared memory would pass the window's pictures beside the connection.
  const auto meter = Start("a", "meter",
                           {{"DISPLAY", proxy.Display()}, {"QT_QPA_PLATFORM", "xcb"}, {"QT_XCB_NO_MITSHM", "1"}},
                           {"--verbose"});
  ASSERT_TRUE(Up(*meter)) << ReadWholeFile(ErrorFile("meter"));
  ASSERT_TRUE(WaitFor(
      [&] {
        SendDatagramToLoopback();
        return ReadSaidCounted(ErrorFile("meter")).bytes > 0;
      },
      kLongAfter))
      << ReadWholeFile(ErrorFile("meter"));
  proxy.CutOff();
  // Two more ticks: the repaint of the first has been written by the second.
  const int ticksAtCut = ReadSaidCounted(ErrorFile("meter")).ticks;
  WaitFor([&] { return !meter->Running() || ReadSaidCounted(ErrorFile("meter")).ticks >= ticksAtCut + 2; },
          kLongAfter);
  proxy.End();
  EXPECT_EQ(meter->WaitForExit(kLongAfter), 3) << ReadWholeFile(ErrorFile("meter"));
  const SaidCounted counted = ReadSaidCounted(ErrorFile("meter"));
  const std::string log = ReadWholeFile(DataFolder("a") / "stats.dat");
  EXPECT_GE(LoggedBytes(log), counted.bytes) << "counted " << counted.bytes << ", saved '" << log << "'";
}

// An ordinary user's meter whose helper never answers (it only sleeps): the
// end signal still ends it at once, and it saves. The meter finds the helper
// beside itself, so a link to it sits beside a helper that sleeps.
TEST_F(ProgramTest, AHelperThatNeverAnswersDoesNotHoldUpTheEnd) {
  const fs::path bin = dir.path() / "bin";
  fs::create_directory(bin);
  fs::create_hard_link(FLOWTALLY_PROGRAM, bin / "flowtally");
  WriteWholeFile(bin / "flowtally-capture", "#!/bin/sh\nexec sleep 45\n");
  fs::permissions(bin / "flowtally-capture", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                                 fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> argv{(bin / "flowtally").string()};
  if (geteuid() == 0) {
    // Root would open the socket itself: as nobody, it asks the helper.
    ASSERT_TRUE(RunProgram({"chown", "-R", "65534:65534", dir.path().string()}));
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const std::map<std::string, std::string> env{{"APPDATA", (dir.path() / "a").string()},
                                               {"HOME", dir.path().string()},
                                               {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                                               {"QT_QPA_PLATFORM", "offscreen"}};
  SpawnedProcess meter(argv, env, ErrorFile("meter"));
  ASSERT_TRUE(Up(meter));
  const std::vector<std::string> helperRuns{"sh", "-c", "pgrep -x -P \"$0\" sleep >/dev/null",
                                            std::to_string(meter.Pid())};
  ASSERT_TRUE(WaitFor([&] { return RunProgram(helperRuns); }, kLongAfter)) << "the helper was not started";
  const auto start = std::chrono::steady_clock::now();
  meter.Signal(SIGTERM);
  EXPECT_EQ(meter.WaitForExit(kLongAfter), 0);
  // Well short of the five seconds a helper has to answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the end waited for the helper";
  EXPECT_TRUE(fs::is_regular_file(DataFolder("a") / "stats.dat"));
}

}  // namespace
