#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <thread>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeldDescriptors.h"
#include "HelperCopy.h"
#include "capture/helper/CaptureHelper.h"
#include "capture/helper/CaptureSource.h"
#include "capture/linux/Capabilities.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterState.h"
#include "support/ChildProcess.h"
#include "support/CraftedDatagram.h"
#include "support/TempDir.h"
#include "support/TestNetns.h"
#include "support/WaitUntil.h"

using namespace flowtally::capture;

// flowtally-capture itself: what it accepts on its command line, what it
// hands over and what it keeps, when it ends, and the meter's own
// capabilities.

namespace {

// What this process writes to standard error while the object lives.
class CapturedStderr {
 public:
  CapturedStderr() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(m_file), STDERR_FILENO);
  }
  ~CapturedStderr() {
    Restore();
    std::fclose(m_file);
  }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(m_file);
    for (int c; (c = std::fgetc(m_file)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
  }
  std::FILE* m_file;
  int m_saved;
};

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;  // the helper's exit status: an errno
  const char* message;
};

TEST(CaptureHelperArguments, EachBadCommandLineIsRefusedWithAMessageAndNothingHandedOver) {
  const std::string tooLong(16, '1');
  const std::string ring = "--backend=ring";
  const ArgumentCase cases[] = {
      {"no argument", {}, EINVAL, "flowtally-capture: no address given\nusage: "},
      {"empty", {"", ring}, EINVAL, "flowtally-capture: the address is empty\nusage: "},
      {"garbage", {"watch-me", ring}, EINVAL, "flowtally-capture: \"watch-me\" is no IPv4 address\n"},
      {"a host name", {"localhost", ring}, EINVAL, "\"localhost\" is no IPv4 address"},
      {"too few parts", {"127.1", ring}, EINVAL, "\"127.1\" is no IPv4 address"},
      {"a part over 255", {"10.0.0.256", ring}, EINVAL, "\"10.0.0.256\" is no IPv4 address"},
      {"trailing space", {"127.0.0.1 ", ring}, EINVAL, "\"127.0.0.1 \" is no IPv4 address"},
      {"0.0.0.0", {"0.0.0.0", ring}, EINVAL, "\"0.0.0.0\" is no interface's address"},
      {"overlong", {"127.000.000.0001", ring}, EINVAL, "flowtally-capture: the address is too long\n"},
      {"no backend", {"127.0.0.1"}, EINVAL, "flowtally-capture: no backend given\nusage: "},
      {"very long", {tooLong + tooLong, ring}, EINVAL, "the address is too long"},
      {"no backend, IPv6", {"127.0.0.1", "--ipv6"}, EINVAL, "flowtally-capture: no backend given"},
      {"an unknown option", {"127.0.0.1", "--all"}, EINVAL,
       "flowtally-capture: \"--all\" is no option of this program\nusage: "},
      {"the option with a space", {"127.0.0.1", "--ipv6 ", ring}, EINVAL, "\"--ipv6 \" is no option"},
      {"the option in capitals", {"127.0.0.1", "--IPV6", ring}, EINVAL, "\"--IPV6\" is no option"},
      {"the option's prefix", {"127.0.0.1", "--ipv", ring}, EINVAL, "\"--ipv\" is no option"},
      {"the option first", {"--ipv6", "127.0.0.1", ring}, EINVAL, "\"--ipv6\" is no IPv4 address"},
      {"the option twice", {"127.0.0.1", "--ipv6", "--ipv6"}, EINVAL, "\"--ipv6\" is given twice"},
      {"the backend twice", {"127.0.0.1", ring, "--backend=kernel"}, EINVAL,
       "\"--backend=kernel\": the backend is given twice"},
      {"no backend's name", {"127.0.0.1", "--backend="}, EINVAL, "\"--backend=\" names no backend"},
      {"an unknown backend", {"127.0.0.1", "--backend=all"}, EINVAL, "\"--backend=all\" names no backend"},
      {"a backend in capitals", {"127.0.0.1", "--backend=RING"}, EINVAL, "\"--backend=RING\" names no backend"},
      {"the backend's prefix", {"127.0.0.1", "--backend"}, EINVAL, "\"--backend\" is no option"},
      {"three options", {"127.0.0.1", "--ipv6", ring, "--ipv6"}, EINVAL,
       "one address and two options at most, nothing after them"},
      // TEST-NET-1 is held by no interface of a test machine.
      {"an address on no interface", {"192.0.2.1", ring}, EADDRNOTAVAIL,
       "flowtally-capture: no interface holds 192.0.2.1\n"},
      {"a second address", {"127.0.0.1", "127.0.0.2"}, EINVAL, "\"127.0.0.2\" is no option"},
      {"both options, an address on no interface", {"192.0.2.1", "--backend=kernel", "--ipv6"}, EADDRNOTAVAIL,
       "flowtally-capture: no interface holds 192.0.2.1\n"},
  };
  // Each row says something else than the one before: the same failure
  // twice in a row is said once.
  for (const ArgumentCase& row : cases) {
    SCOPED_TRACE(row.name);
    CapturedStderr errors;
    RunningCaptureHelper helper(kBuiltHelper, row.arguments);
    const std::string message = errors.Text();
    EXPECT_EQ(helper.Error(), row.status);
    EXPECT_TRUE(helper.Handed().empty()) << "something was handed over";
    EXPECT_TRUE(helper.Ended());
    EXPECT_NE(message.find(row.message), std::string::npos) << "stderr: " << message;
  }
}

// A helper started again each second that fails the same way each time
// (its right missing, say) is heard once, and again once it fails otherwise.
TEST(CaptureHelperArguments, TheSameFailureOfHelperAfterHelperIsSaidOnce) {
  // TEST-NET-1 is held by no interface of a test machine.
  // The first says what no test before it said last.
  const std::vector<std::vector<std::string>> starts = {
      {"127.0.0.1", "--backend=ring", "--backend=ring"}, {"192.0.2.1", "--backend=ring"},
      {"192.0.2.1", "--backend=ring"}, {"192.0.2.1"}};
  CapturedStderr errors;
  for (const std::vector<std::string>& arguments : starts) RunningCaptureHelper(kBuiltHelper, arguments);
  const std::string said = errors.Text();
  const std::string once = "flowtally-capture: no interface holds 192.0.2.1\n";
  const std::string then = "flowtally-capture: no backend given\nusage: ";
  const size_t first = said.find(once);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.substr(first, once.size() + then.size()), once + then) << said;
}

TEST(CaptureHelperArguments, WithoutTheMetersSocketPairItSendsNothingAndSaysSo) {
  TempDir folder;
  const std::string errors = (folder.path() / "errors").string();
  // Descriptor 3 left closed: started by hand, not by the meter.
  EXPECT_FALSE(RunProgram({"sh", "-c", "exec 3>&-; exec \"$0\" 127.0.0.1 --backend=ring 2>\"$1\"",
                           kBuiltHelper.string(), errors}));
  EXPECT_NE(ReadWholeFile(errors).find("descriptor 3 is not the meter's socket pair"),
            std::string::npos)
      << ReadWholeFile(errors);
}

// Rows: the helper's file, the errno the meter shows.
TEST(CaptureHelperStart, AHelperThatCannotRunOrAnswersWrongSaysWhy) {
  TempDir folder;
  const std::filesystem::path notExecutable = folder.path() / "flowtally-capture";
  WriteWholeFile(notExecutable, "#!/bin/sh\nexit 0\n");
  const std::filesystem::path endsWithoutAnswer = folder.path() / "ends";
  WriteWholeFile(endsWithoutAnswer, "#!/bin/sh\nexit 0\n");
  const std::filesystem::path endsWithNoErrno = folder.path() / "no-errno";
  WriteWholeFile(endsWithNoErrno, "#!/bin/sh\nexit 200\n");
  const std::filesystem::path killed = folder.path() / "killed";
  WriteWholeFile(killed, "#!/bin/sh\nkill -9 $$\n");
  for (const auto& script : {endsWithoutAnswer, endsWithNoErrno, killed}) {
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  const std::pair<std::filesystem::path, int> rows[] = {
      {"/nonexistent/flowtally-capture", ENOENT},
      {notExecutable, EACCES},
      {endsWithoutAnswer, EPROTO},
      {endsWithNoErrno, EPROTO},
      {killed, EPROTO},
  };
  for (const auto& [path, error] : rows) {
    SCOPED_TRACE(path);
    RunningCaptureHelper helper(path, {"127.0.0.1", "--backend=ring"});
    EXPECT_EQ(helper.Error(), error);
    EXPECT_TRUE(helper.Handed().empty());
  }
}

// A helper that never answers: the wait ends on the stop, at once.
TEST(CaptureHelperStart, TheWaitForAnAnswerEndsOnAStop) {
  TempDir folder;
  const std::filesystem::path sleeper = folder.path() / "flowtally-capture";
  WriteWholeFile(sleeper, "#!/bin/sh\nexec sleep 45\n");
  std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
  const UniqueFd stop(eventfd(0, EFD_CLOEXEC));
  std::thread stopping([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const uint64_t one = 1;
    EXPECT_EQ(write(stop.Get(), &one, sizeof one), 8);
  });
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaptureHelper helper(sleeper, {"127.0.0.1", "--backend=ring"}, stop.Get());
    EXPECT_EQ(helper.Error(), ECANCELED);
  }
  stopping.join();
  // Well short of the answer's time limit: the stop, not the limit, ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for the sleeping helper";
}

// Capabilities belong to a thread: without CAP_NET_RAW on the worker's
// thread, root's worker goes through the helper as an ordinary user's does.
void DropNetRawOnThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  ASSERT_EQ(syscall(SYS_capget, &header, sets), 0);
  sets[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
  ASSERT_EQ(syscall(SYS_capset, &header, sets), 0);
}

// A helper that never answers (it only sleeps): the meter's stop ends the
// wait for it at once, and no further backend is tried.
TEST(CaptureHelperStart, AWorkerWhoseHelperNeverAnswersStopsAtOnceAndTriesNoOtherBackend) {
  TempDir folder;
  const std::filesystem::path sleeper = folder.path() / "flowtally-capture";
  const std::filesystem::path starts = folder.path() / "starts";
  WriteWholeFile(sleeper, "#!/bin/sh\necho started >>" + starts.string() + "\nexec sleep 45\n");
  std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
  flowtally::meter::MeterState state;
  state.m_localAddress = Ipv4("127.0.0.1");
  CaptureWorker worker(
      state, state.m_captureRunning,
      [&] {
        DropNetRawOnThisThread();
        return MakeCaptureSource(sleeper);
      },
      [](int error) { ADD_FAILURE() << "a set-up failure " << error << " while the helper is asked"; });
  worker.Start(state.m_localAddress);
  ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(starts) == "started\n"; }));
  const auto start = std::chrono::steady_clock::now();
  worker.Stop();
  // Well short of the answer's time limit: the stop, not the limit, ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the stop waited for the helper";
  EXPECT_EQ(ReadWholeFile(starts), "started\n") << "another backend was tried after the stop";
  EXPECT_EQ(ChildrenNamed("sleep"), std::vector<pid_t>{}) << "the helper outlived the stop";
}

class CaptureHelperAsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: setting a file capability";
  }
};

// As an ordinary user with the installed rights: the helper answers with
// counts only (none of them writable), keeps no capability, and nobody can
// reach into it.
TEST_F(CaptureHelperAsRoot, ItHandsOverCountsOnlyAndKeepsNoRightAndNoWayIn) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  for (const CaptureBackend backend : kBackendsInOrder) {
    SCOPED_TRACE(BackendName(backend));
    const int status = RunAsOrdinaryUser([&] {
      RunningCaptureHelper running(helper.Path(), CaptureHelperArguments(Ipv4("127.0.0.1"), backend, {}));
      EXPECT_EQ(running.Error(), 0);
      EXPECT_EQ(running.Handed().size(), backend == CaptureBackend::Kernel ? 2u : 1u);
      EXPECT_EQ(HeldPacketSockets(), std::vector<std::string>{});
      EXPECT_EQ(WritableCountDescriptors(), std::vector<std::string>{});
      for (const std::string& line : CapabilityLinesOf(running.Pid())) {
        EXPECT_EQ(line.substr(line.find('\t') + 1), "0000000000000000") << line;
      }
      EXPECT_EQ(CapabilityLinesOf(running.Pid()).size(), 4u);
      EXPECT_EQ(WaysIntoProcess(running.Pid()), std::vector<std::string>{});
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
  }
}

TEST_F(CaptureHelperAsRoot, WithoutCapBpfTheHelperRefusesTheCounterAndSaysWhy) {
  const HelperCopy helper(kNetRawOnly);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  const int status = RunAsOrdinaryUser([&] {
    CapturedStderr errors;
    const RunningCaptureHelper running(helper.Path(), {"127.0.0.1", "--backend=kernel"});
    const std::string message = errors.Text();
    EXPECT_EQ(running.Error(), EPERM);
    EXPECT_NE(message.find("cannot load the kernel's counter: this program lacks CAP_BPF"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("ring"), std::string::npos) << "it promises another backend: " << message;
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(CaptureHelperAsRoot, WithoutTheRightTheHelperFailsWithEpermAndSaysWhy) {
  const HelperCopy helper("");
  ASSERT_TRUE(helper.Ready());
  const int status = RunAsOrdinaryUser([&] {
    CapturedStderr errors;
    const RunningCaptureHelper running(helper.Path(), {"127.0.0.1", "--backend=ring"});
    const std::string message = errors.Text();
    EXPECT_EQ(running.Error(), EPERM);
    EXPECT_NE(message.find("this program lacks CAP_NET_RAW"), std::string::npos) << message;
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

// Waits for `process` to be gone (reaped by whoever is its parent now); true once it is.
bool Ends(pid_t process) {
  return WaitUntil([&] { return kill(process, 0) != 0 && errno == ESRCH; });
}

// The helper ends with its meter: when the meter's end of the pair closes
// (after counting what it held), when anything arrives on it, and when the
// meter is killed outright.
TEST_F(CaptureHelperAsRoot, TheHelperEndsWithItsMeter) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  const std::vector<std::string> arguments{"127.0.0.1", "--backend=ring"};
  const int status = RunAsOrdinaryUser([&] {
    {
      RunningCaptureHelper closed(helper.Path(), arguments);
      EXPECT_EQ(closed.Error(), 0);
      EXPECT_EQ(shutdown(closed.Channel(), SHUT_RDWR), 0);
      EXPECT_TRUE(WaitUntil([&] { return closed.Ended(); })) << "still running after the meter's end closed";
    }
    RunningCaptureHelper sentTo(helper.Path(), arguments);
    EXPECT_EQ(sentTo.Error(), 0);
    EXPECT_EQ(send(sentTo.Channel(), "x", 1, MSG_NOSIGNAL), 1);
    EXPECT_TRUE(WaitUntil([&] { return sentTo.Ended(); })) << "it took what the meter sent";
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);

  // A meter that starts the helper, says its process id, and sleeps.
  int said[2];
  ASSERT_EQ(pipe2(said, O_CLOEXEC), 0);
  const UniqueFd read(said[0]);
  UniqueFd write(said[1]);
  const pid_t meter = fork();
  ASSERT_GE(meter, 0);
  if (meter == 0) {
    if (!DropRoot()) _exit(100);
    RunningCaptureHelper running(helper.Path(), arguments);
    const pid_t started = running.Error() == 0 ? running.Pid() : -1;
    [[maybe_unused]] const ssize_t written = ::write(write.Get(), &started, sizeof started);
    pause();
    _exit(0);
  }
  write.Reset();
  pid_t started = -1;
  ASSERT_EQ(::read(read.Get(), &started, sizeof started), static_cast<ssize_t>(sizeof started));
  ASSERT_GT(started, 0) << "the helper did not start";
  kill(meter, SIGKILL);
  waitpid(meter, nullptr, 0);
  EXPECT_TRUE(Ends(started)) << "the helper outlived its killed meter";
}

// Refuses, to this process and every program it runs, the route netlink
// socket that follows the IPv6 addresses (the one opened non-blocking), as
// a kernel without room for it would; every other call passes. Root only:
// a filter set without "no new privileges" keeps the helper's file rights.
bool RefuseIpv6AddressWatches() {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  constexpr uint32_t kWatchType = SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 7),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kWatchType, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The helper cannot follow the interface's IPv6 addresses: the meter's
// worker has why with the counts, for the tray to say IPv6 is not counted;
// followed, it has 0. Through each backend, as an ordinary user's meter.
TEST_F(CaptureHelperAsRoot, TheMeterLearnsWhyTheHelperCannotCountIpv6) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  for (const bool refused : {false, true}) {
    for (const CaptureBackend backend : kBackendsInOrder) {
      SCOPED_TRACE(std::string(BackendName(backend)) + (refused ? ", the watch refused" : ", followed"));
      const int status = RunInChild([&] {
        if (refused && !RefuseIpv6AddressWatches()) return 100;
        if (!DropRoot()) return 101;
        flowtally::meter::MeterState state;
        state.m_localAddress = Ipv4("127.0.0.1");
        CaptureWorker worker(
            state, state.m_captureRunning, [&] { return MakeCaptureSource(helper.Path(), {true, backend}); },
            [](int error) { ADD_FAILURE() << "a set-up failure: " << std::strerror(error); });
        worker.Start(state.m_localAddress);
        const int expected = refused ? EAFNOSUPPORT : 0;
        EXPECT_TRUE(WaitUntil([&] { return worker.Backend() == backend && worker.Ipv6Unfollowed() == expected; }))
            << "counting with " << (worker.Backend() ? BackendName(*worker.Backend()) : "nothing")
            << ", IPv6 unfollowed: " << std::strerror(worker.Ipv6Unfollowed());
        worker.Stop();
        return ::testing::Test::HasFailure() ? 1 : 0;
      });
      EXPECT_EQ(status, 0);
    }
  }
}

TEST_F(CaptureHelperAsRoot, AnOrdinaryUsersMeterHoldingACapabilitySaysSoAndDropsIt) {
  const int status = RunInChild([] {
    // An ordinary user's process that kept CAP_NET_RAW, as a file
    // capability on the meter would give it.
    if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || !DropRoot()) return 100;
    if (KeepOnlyCapabilities(CapabilityBit(CAP_NET_RAW)) != 0) return 101;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    sets[0].effective = sets[0].permitted = CAP_TO_MASK(CAP_NET_RAW);
    if (syscall(SYS_capset, &header, sets) != 0) return 102;
    EXPECT_EQ(HeldCapabilities(), CapabilityBit(CAP_NET_RAW));

    CapturedStderr errors;
    EXPECT_EQ(DropCapabilitiesOfTheMeter(stderr), CapabilityBit(CAP_NET_RAW));
    const std::string message = errors.Text();
    EXPECT_NE(message.find("flowtally: started with capabilities (mask 0x2000) that the meter "
                           "never needs; dropped them."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("sudo setcap -r /"), std::string::npos) << message;
    EXPECT_EQ(HeldCapabilities(), 0u);
    for (const std::string& line : CapabilityStatusLines()) {
      EXPECT_EQ(line.substr(line.find('\t') + 1), "0000000000000000") << line;
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(CaptureHelperAsRoot, AsRootTheMeterKeepsItsCapabilitiesToOpenTheSocketItself) {
  CapturedStderr errors;
  EXPECT_EQ(DropCapabilitiesOfTheMeter(stderr), 0u);
  EXPECT_EQ(errors.Text(), "");
  EXPECT_NE(HeldCapabilities() & CapabilityBit(CAP_NET_RAW), 0u);
}

}  // namespace
