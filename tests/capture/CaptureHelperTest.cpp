#include <linux/capability.h>
#include <linux/filter.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HelperCopy.h"
#include "capture/Capabilities.h"
#include "capture/CaptureHelper.h"
#include "capture/LockedPacketSocket.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestNetns.h"

using namespace flowtally::capture;

// flowtally-capture itself: what it accepts on its command line, what the
// socket it hands over lets its receiver do, and the meter's own capabilities.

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

TEST(CaptureHelperArguments, EachBadCommandLineIsRefusedWithAMessageAndNoSocket) {
  const std::string tooLong(16, '1');
  const ArgumentCase cases[] = {
      {"no argument", {}, EINVAL, "flowtally-capture: no address given\nusage: "},
      {"empty", {""}, EINVAL, "flowtally-capture: the address is empty\nusage: "},
      {"garbage", {"watch-me"}, EINVAL, "flowtally-capture: \"watch-me\" is no IPv4 address\n"},
      {"a host name", {"localhost"}, EINVAL, "\"localhost\" is no IPv4 address"},
      {"too few parts", {"127.1"}, EINVAL, "\"127.1\" is no IPv4 address"},
      {"a part over 255", {"10.0.0.256"}, EINVAL, "\"10.0.0.256\" is no IPv4 address"},
      {"trailing space", {"127.0.0.1 "}, EINVAL, "\"127.0.0.1 \" is no IPv4 address"},
      {"0.0.0.0", {"0.0.0.0"}, EINVAL, "\"0.0.0.0\" is no interface's address"},
      {"overlong", {"127.000.000.0001"}, EINVAL, "flowtally-capture: the address is too long\n"},
      {"very long", {tooLong + tooLong}, EINVAL, "the address is too long"},
      {"an unknown option", {"127.0.0.1", "--all"}, EINVAL,
       "flowtally-capture: \"--all\" is no option of this program\nusage: "},
      {"the option with a space", {"127.0.0.1", "--ipv6 "}, EINVAL, "\"--ipv6 \" is no option"},
      {"the option in capitals", {"127.0.0.1", "--IPV6"}, EINVAL, "\"--IPV6\" is no option"},
      {"the option's prefix", {"127.0.0.1", "--ipv"}, EINVAL, "\"--ipv\" is no option"},
      {"the option first", {"--ipv6", "127.0.0.1"}, EINVAL, "\"--ipv6\" is no IPv4 address"},
      {"the option twice", {"127.0.0.1", "--ipv6", "--ipv6"}, EINVAL, "\"--ipv6\" is given twice"},
      {"the counter twice", {"127.0.0.1", "--count-in-kernel", "--count-in-kernel"}, EINVAL,
       "\"--count-in-kernel\" is given twice"},
      {"the counter's prefix", {"127.0.0.1", "--count"}, EINVAL, "\"--count\" is no option"},
      {"three options", {"127.0.0.1", "--ipv6", "--count-in-kernel", "--ipv6"}, EINVAL,
       "one address and two options at most, nothing after them"},
      {"a second address", {"127.0.0.1", "127.0.0.2"}, EINVAL, "\"127.0.0.2\" is no option"},
      // TEST-NET-1 is held by no interface of a test machine.
      {"an address on no interface", {"192.0.2.1"}, EADDRNOTAVAIL,
       "flowtally-capture: no interface holds 192.0.2.1\n"},
      {"the option, an address on no interface", {"192.0.2.1", "--ipv6"}, EADDRNOTAVAIL,
       "flowtally-capture: no interface holds 192.0.2.1\n"},
      {"both options, an address on no interface", {"192.0.2.1", "--count-in-kernel", "--ipv6"},
       EADDRNOTAVAIL, "flowtally-capture: no interface holds 192.0.2.1\n"},
  };
  for (const ArgumentCase& row : cases) {
    SCOPED_TRACE(row.name);
    CapturedStderr errors;
    const HandedOverSocket handed = SocketFromCaptureHelper(kBuiltHelper, row.arguments);
    const std::string message = errors.Text();
    EXPECT_EQ(handed.error, row.status);
    EXPECT_FALSE(handed.socket.Valid()) << "a socket was sent";
    EXPECT_NE(message.find(row.message), std::string::npos) << "stderr: " << message;
  }
}

TEST(CaptureHelperArguments, WithoutTheMetersSocketPairItSendsNothingAndSaysSo) {
  TempDir folder;
  const std::string errors = (folder.path() / "errors").string();
  // Descriptor 3 left closed: started by hand, not by the meter.
  EXPECT_FALSE(RunProgram({"sh", "-c", "exec 3>&-; exec \"$0\" 127.0.0.1 2>\"$1\"",
                           kBuiltHelper.string(), errors}));
  EXPECT_NE(ReadWholeFile(errors).find("descriptor 3 is not the meter's socket pair"),
            std::string::npos)
      << ReadWholeFile(errors);
}

TEST(CaptureHelperArguments, AMissingHelperFailsWithEnoent) {
  const HandedOverSocket handed = SocketFromCaptureHelper("/nonexistent/flowtally-capture",
                                                          {"127.0.0.1"});
  EXPECT_EQ(handed.error, ENOENT);
  EXPECT_FALSE(handed.socket.Valid());
}

class CaptureHelperAsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: setting a file capability";
  }
};

// Whoever holds `socket` can neither replace nor remove nor unlock its filter.
bool TheFilterStaysLocked(int socket) {
  sock_filter passAll = BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF);
  const sock_fprog wider{1, &passAll};
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &wider, sizeof wider), -1);
  EXPECT_EQ(errno, EPERM) << "replacing the filter";
  const int unused = 0;
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof unused), -1);
  EXPECT_EQ(errno, EPERM) << "removing the filter";
  const int unlocked = 0;
  EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_LOCK_FILTER, &unlocked, sizeof unlocked), -1);
  EXPECT_EQ(errno, EPERM) << "unlocking the filter";
  return !::testing::Test::HasFailure();
}

TEST_F(CaptureHelperAsRoot, TheReceiverCanNeitherReplaceNorRemoveNorUnlockTheFilter) {
  const HelperCopy helper(kHelperRights);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  // The watched-datagram filter, and the kernel's counter.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"127.0.0.1"}, {"127.0.0.1", kCountInKernelArgument}}) {
    SCOPED_TRACE(arguments.back());
    const int status = RunAsOrdinaryUser([&] {
      const HandedOverSocket handed = SocketFromCaptureHelper(helper.Path(), arguments);
      EXPECT_EQ(handed.error, 0);
      if (!handed.socket.Valid()) return 1;
      EXPECT_EQ(handed.counters.Valid(), arguments.size() == 2) << "the counter's maps";
      return TheFilterStaysLocked(handed.socket.Get()) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
  }
}

TEST_F(CaptureHelperAsRoot, WithoutCapBpfTheHelperRefusesTheCounterAndSaysWhy) {
  const HelperCopy helper(kNetRawOnly);
  ASSERT_TRUE(helper.Ready()) << "setcap on a copy of the helper failed";
  const int status = RunAsOrdinaryUser([&] {
    CapturedStderr errors;
    const HandedOverSocket handed =
        SocketFromCaptureHelper(helper.Path(), {"127.0.0.1", kCountInKernelArgument});
    const std::string message = errors.Text();
    EXPECT_EQ(handed.error, EPERM);
    EXPECT_FALSE(handed.socket.Valid());
    EXPECT_NE(message.find("cannot load the kernel's counter: this program lacks CAP_BPF"),
              std::string::npos)
        << message;
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(CaptureHelperAsRoot, WithoutTheRightTheHelperFailsWithEpermAndSaysWhy) {
  const HelperCopy helper("");
  ASSERT_TRUE(helper.Ready());
  const int status = RunAsOrdinaryUser([&] {
    CapturedStderr errors;
    const HandedOverSocket handed = SocketFromCaptureHelper(helper.Path(), {"127.0.0.1"});
    const std::string message = errors.Text();
    EXPECT_EQ(handed.error, EPERM);
    EXPECT_FALSE(handed.socket.Valid());
    EXPECT_NE(message.find("this program lacks CAP_NET_RAW"), std::string::npos) << message;
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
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
