#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "capture/linux/Ipv6AddressWatch.h"

using namespace flowtally::capture;

namespace {

// Every descriptor taken while it lives: the kernel has none left to give.
class NoDescriptorLeft {
 public:
  NoDescriptorLeft() {
    getrlimit(RLIMIT_NOFILE, &m_before);
    // The lowest free descriptor: every one below it is taken.
    const int lowestFree = fcntl(0, F_DUPFD, 0);
    close(lowestFree);
    rlimit none = m_before;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    m_lowered = setrlimit(RLIMIT_NOFILE, &none) == 0;
  }
  ~NoDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &m_before); }
  NoDescriptorLeft(const NoDescriptorLeft&) = delete;
  NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;
  bool Lowered() const { return m_lowered; }

 private:
  rlimit m_before{};
  bool m_lowered = false;
};

// A refused watch leaves the interface's IPv6 uncounted: said once, in one
// line, however often the source is opened anew.
TEST(Ipv6AddressWatchTest, AWatchTheKernelRefusesIsSaidInOneLine) {
  testing::internal::CaptureStderr();
  {
    const NoDescriptorLeft full;
    ASSERT_TRUE(full.Lowered()) << strerror(errno);
    EXPECT_EQ(OpenIpv6AddressWatch(1), nullptr);
    EXPECT_EQ(OpenIpv6AddressWatch(1), nullptr);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "flowtally: capture: cannot follow the interface's IPv6 addresses, IPv6 is not counted: "
            "Too many open files\n");
  EXPECT_NE(OpenIpv6AddressWatch(1), nullptr) << "not opened once descriptors are free again";
}

}  // namespace
