#include <net/ethernet.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/bpf.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "CountingRulesTable.h"
#include "capture/linux/KernelCounters.h"
#include "capture/linux/WatchedCounterLoader.h"
#include "support/CounterTestRun.h"
#include "support/ChildProcess.h"
#include "support/CraftedDatagram.h"
#include "support/TempDir.h"

using namespace flowtally::capture;

namespace {

bool ShorterThanItsIpHeader(const CountingRule& rule) {
  return (rule.protocol == ETH_P_IP && rule.datagram.size() < 20) ||
         (rule.protocol == ETH_P_IPV6 && rule.datagram.size() < 40);
}

// The kernel's counter, loaded and mapped as the meter maps it.
class KernelCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    loaded = LoadWatchedCounter();
    if (loaded.error == EPERM) GTEST_SKIP() << "loading eBPF needs CAP_BPF (run as root)";
    ASSERT_EQ(loaded.error, 0) << std::strerror(loaded.error);
    ASSERT_EQ(counters.Map(loaded.counters.Get(), loaded.watched.Get()), 0);
  }

  // What the counter counts of `rule`'s datagram, run once on it.
  KernelCounters::Counted Count(const CountingRule& rule) {
    const int error = RunCounterOn(loaded.program.Get(), rule.datagram, rule.protocol, rule.segmentSize);
    EXPECT_EQ(error, 0) << std::strerror(error);
    return counters.TakeNew();
  }

  LoadedCounter loaded;
  KernelCounters counters;
};

TEST_F(KernelCounter, CountsByTheMetersOwnRules) {
  const Ipv6AddressSet interface = WatchedIpv6();
  for (const CountingRule& rule : CountingRules()) {
    SCOPED_TRACE(rule.name);
    // The kernel's test run refuses a datagram shorter than its IP header
    // (the counter would not count it either): the meter's side alone has it.
    if (ShorterThanItsIpHeader(rule)) continue;
    counters.Watch(Ipv4(kLocal), rule.ipv6Counted ? &interface : nullptr);
    const KernelCounters::Counted counted = Count(rule);
    EXPECT_EQ(counted.download, rule.direction == Direction::Download ? rule.size : 0u);
    EXPECT_EQ(counted.upload, rule.direction == Direction::Upload ? rule.size : 0u);
  }
}

TEST_F(KernelCounter, CountsNothingUntilTheAddressesAreWritten) {
  const CountingRule toGroup{"other to multicast", Ipv4Header(kOther, "239.255.255.250", 300),
                             Direction::Download, 314};
  const KernelCounters::Counted counted = Count(toGroup);
  EXPECT_EQ(counted.download, 0u);
  EXPECT_EQ(counted.upload, 0u);
}

TEST_F(KernelCounter, ANewAddressCountsAtOnce) {
  const CountingRule fromLater{"from the new address", Ipv4Header(kOther, kLocal, 60),
                               Direction::Upload, 74};
  counters.Watch(Ipv4(kLocal), nullptr);
  EXPECT_EQ(Count(fromLater).upload, 0u);
  counters.Watch(Ipv4(kOther), nullptr);
  EXPECT_EQ(Count(fromLater).upload, 74u);
}

// The kernel refusing the program (here a seccomp filter that answers every
// program load with EACCES, as a verifier's refusal does) leaves one line
// on standard error, with libbpf's first word on it.
TEST(KernelCounterRefused, ARefusedProgramLeavesOneLineOnStandardError) {
  if (geteuid() != 0) GTEST_SKIP() << "loading eBPF needs CAP_BPF (run as root)";
  TempDir dir;
  const std::filesystem::path said = dir.path() / "stderr";
  const int status = RunInChild([&] {
    const int file = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0 || dup2(file, STDERR_FILENO) < 0) return 10;
    sock_filter refuseProgramLoads[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_bpf, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, BPF_PROG_LOAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(refuseProgramLoads)), refuseProgramLoads};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      return 11;
    }
    return LoadWatchedCounter().error == EACCES ? 0 : 12;
  });
  const std::string text = ReadWholeFile(said);
  ASSERT_EQ(status, 0) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_TRUE(text.starts_with("capture_tests: capture: the kernel refused its counting program (libbpf: "))
      << text;
  EXPECT_TRUE(text.ends_with(": Permission denied\n")) << text;
}

}  // namespace
