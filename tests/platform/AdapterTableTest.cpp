#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "platform/AdapterTable.h"

namespace {

// A network namespace of the test's own, removed again however the test ends.
class TestNamespace {
 public:
  TestNamespace() : m_name("ft-dialogs-" + std::to_string(getpid())) {
    m_created = Run("ip netns add " + m_name);
  }
  ~TestNamespace() {
    if (m_created) Run("ip netns del " + m_name);
  }
  bool created() const { return m_created; }

  // Runs one `ip` command inside the namespace.
  bool Ip(const std::string& arguments) const { return Run("ip -n " + m_name + " " + arguments); }

  // Runs `body` with this thread inside the namespace.
  void Inside(const std::function<void()>& body) const {
    const int original = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int inside = open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(original, 0);
    ASSERT_GE(inside, 0);
    ASSERT_EQ(setns(inside, CLONE_NEWNET), 0);
    body();
    EXPECT_EQ(setns(original, CLONE_NEWNET), 0);
    close(inside);
    close(original);
  }

 private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string m_name;
  bool m_created = false;
};

TEST(SystemAdapterTableTest, EveryInterfaceOnceInIndexOrderWithItsFirstAddress) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a network namespace";
  const TestNamespace space;
  ASSERT_TRUE(space.created());
  // Made in this order, the pairs' indices are: zz and yy, then aa and bb.
  ASSERT_TRUE(space.Ip("link add zz type veth peer name yy"));
  ASSERT_TRUE(space.Ip("link add aa type veth peer name bb"));
  ASSERT_TRUE(space.Ip("link set lo up"));
  ASSERT_TRUE(space.Ip("addr add 10.1.0.9/24 dev zz"));
  ASSERT_TRUE(space.Ip("addr add 10.1.0.1/24 dev zz"));
  ASSERT_TRUE(space.Ip("addr add 10.1.0.5/24 dev zz label zz:b"));
  ASSERT_TRUE(space.Ip("addr add 10.2.0.1/24 dev aa label aa:x"));
  ASSERT_TRUE(space.Ip("addr add fd00::1/64 dev bb"));

  std::vector<Adapter> adapters;
  space.Inside([&] { adapters = MakeSystemAdapterTable()->Adapters(); });

  std::vector<std::string> rows;
  for (const Adapter& adapter : adapters) rows.push_back(adapter.description + " " + adapter.address);
  ASSERT_EQ(rows.size(), 5u) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows[0], "lo 127.0.0.1");
  // Within a pair the kernel picks which end comes first.
  std::vector<std::string> firstPair(rows.begin() + 1, rows.begin() + 3);
  std::vector<std::string> secondPair(rows.begin() + 3, rows.end());
  std::sort(firstPair.begin(), firstPair.end());
  std::sort(secondPair.begin(), secondPair.end());
  EXPECT_EQ(firstPair, (std::vector<std::string>{"yy 0.0.0.0", "zz 10.1.0.9"}));
  // An address under a label belongs to its interface; IPv6 alone counts as none.
  EXPECT_EQ(secondPair, (std::vector<std::string>{"aa 10.2.0.1", "bb 0.0.0.0"}));
}

}  // namespace
